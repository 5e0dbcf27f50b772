#pragma once
// HostSystem: the engine's link to the host application. It holds the attached
// host (none on a plain build: the game then answers every service itself),
// ticks it and delivers its messages in the Input phase of each frame, on the
// main thread, to the receivers the game registered.
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/host/Host.h"

#include <memory>
#include <vector>

namespace pea {

class Component;

class HostSystem : public EngineSystem {
public:
    /// The current engine's host system.
    static HostSystem& Get();

    void Attach(std::shared_ptr<Host> host) { m_host = std::move(host); }
    void Detach() { m_host.reset(); }
    /// The attached host, or null.
    Host* host() const { return m_host.get(); }

    /// `receiver`'s object, addressed by its name, takes host messages naming one
    /// of the operations registered for the receiver's type. The first live
    /// receiver with the name wins; a destroyed one is forgotten.
    void AddReceiver(Component* receiver);
    void RemoveReceiver(Component* receiver);

    /// Hands one message to its receiver now; anything not addressed to a
    /// registered receiver and operation is dropped with one error line.
    /// Returns whether it was delivered.
    bool Deliver(const HostMessage& message);

    void Input() override;

private:
    std::shared_ptr<Host> m_host;
    std::vector<Ref<Component>> m_receivers;
};

} // namespace pea
