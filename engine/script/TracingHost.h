#pragma once
// TracingHost: stands between the game and the real host, tracing every call
// (method, arguments, answer) and every message the host sends back.
#include "engine/host/Host.h"

#include <memory>

namespace pea {

class TracingHost final : public Host {
public:
    explicit TracingHost(std::shared_ptr<Host> inner) : m_inner(std::move(inner)) {}
    HostResult Call(const std::string& method, const std::vector<HostArg>& args) override;
    /// Ticks the real host and passes its messages on, tracing each.
    void Tick(float unscaledSeconds) override;
    bool standIn() const override { return m_inner->standIn(); }
    float videoLeft() const override { return m_inner->videoLeft(); }
    Host& inner() { return *m_inner; }

private:
    std::shared_ptr<Host> m_inner;
};

/// The trace line of a message from the host (also used for scripted messages).
void TraceHostMessage(const HostMessage& m);

} // namespace pea
