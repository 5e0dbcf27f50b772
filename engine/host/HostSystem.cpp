/*
 * Ticks the attached host once a frame, then routes the messages it has queued to registered
 * components. A message must pass two lookups: first a live receiver whose object bears the name,
 * then an operation registered for that receiver's type. If either fails, it is logged and
 * dropped.
 */
#include "engine/host/HostSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace pea {

namespace {
// Host text shown in an error line: one line, bounded, whatever the host sent.
std::string Shown(const std::string& s) {
    constexpr size_t kMax = 64;
    std::string out;
    // Without the cast, bytes above 0x7f would be negative where char is signed, and UTF-8 text
    // would turn into question marks.
    for (char c : s.substr(0, kMax)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (s.size() > kMax) out += "...";
    return "\"" + out + "\"";
}
} // namespace

HostSystem& HostSystem::Get() { return Engine::Current().System<HostSystem>(); }

void HostSystem::AddReceiver(Component* receiver) {
    if (!receiver) return;
    std::erase_if(m_receivers, [](const Ref<Component>& r) { return !r; });
    for (auto& r : m_receivers)
        if (r.get() == receiver) return;
    m_receivers.emplace_back(receiver);
}

void HostSystem::RemoveReceiver(Component* receiver) {
    std::erase_if(m_receivers, [receiver](const Ref<Component>& r) { return !r || r.get() == receiver; });
}

bool HostSystem::Deliver(const HostMessage& m) {
    Component* target = nullptr;
    for (auto& r : m_receivers)
        if (r && r->gameObject()->name() == m.object) {
            target = r.get();
            break;
        }
    if (!target) {
        Log::Error("host message {} to {} ignored: no such receiver", Shown(m.operation), Shown(m.object));
        return false;
    }
    if (!target->GetType().FindOperation(m.operation)) {
        Log::Error("host message {} to {} ignored: {} has no such operation", Shown(m.operation),
                   Shown(m.object), target->GetType().name);
        return false;
    }
    // The search loop is over by now, so the operation may itself add or remove receivers without
    // upsetting an iteration.
    target->CallOperation(m.operation, m.argument);
    return true;
}

void HostSystem::Input() {
    if (!m_host) return;
    m_host->Tick(Engine::Current().time.unscaledDeltaTime);
    // Tick runs first, so a message the host sends while ticking arrives in this same frame; one
    // sent during the loop waits for the next, since the batch is already taken.
    for (const HostMessage& m : m_host->TakeMessages()) Deliver(m);
}

} // namespace pea
