/*
 * Keeps a component tied to its owner, its registered type and the engine's timed work. Enabling
 * and direct operation calls go through Lifecycle, while routines and delayed calls go to the
 * current RoutineScheduler, tagged with this component so they can be found and stopped by owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transform.h"

namespace pea {

const TypeInfo& Component::StaticType() {
    static TypeInfo& info = []() -> TypeInfo& {
        // The type is built on the first call only, and the registry takes ownership, so the
        // reference kept here relies on the registry keeping the entry.
        auto t = std::make_unique<TypeInfo>();
        t->name = "Component";
        return TypeRegistry::Get().Add(std::move(t));
    }();
    return info;
}

Component::~Component() = default;

const std::string& Component::name() const {
    // The method returns a reference, so a component without an object needs a string that
    // outlives the call.
    static const std::string none;
    return m_gameObject ? m_gameObject->name() : none;
}

void Component::enabled(bool on) { Lifecycle::SetEnabled(this, on); }

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy() && !m_life.destroying;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // m_enabled is not tested: a disabled component on an active object can still start routines.
    if (!m_gameObject || !m_gameObject->activeInHierarchy() || m_life.destroying) {
        Log::Error("StartCoroutine: \"{}\" is not active, {} routine not started", name(), GetType().name);
        return {};
    }
    return RoutineScheduler::Current().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    // A handle from another component is ignored, as is one with no state.
    if (auto s = handle.state(); s && s->owner == this) RoutineScheduler::Current().Stop(s);
}

void Component::StopAllCoroutines() { RoutineScheduler::Current().StopAll(this); }

void Component::ScheduleInvoke(SmallCall fn, float seconds, float repeat, const InvokeKey& key) {
    // Due times are absolute: at time 12 a delay of 1.5 is due at 13.5.
    double due = Engine::Current().time.time + seconds;
    RoutineScheduler::Current().AddCall({Ref<Component>(this), fn, due, repeat, key});
}

void Component::Invoke(const std::string& operation, float seconds) {
    auto* op = GetType().FindOperation(operation);
    if (!op) {
        Log::Error("Invoke: {} has no operation \"{}\" (on \"{}\")", GetType().name, operation, name());
        return;
    }
    InvokeKey key;
    key.kind = InvokeKey::Kind::Operation;
    // The operation's address serves as the key.
    std::memcpy(key.bytes, &op, sizeof op);
    ScheduleInvoke([this, op] { (*op)(*this, {}); }, seconds, -1.f, key);
}

bool Component::IsInvokingKey(const InvokeKey& key) const {
    return RoutineScheduler::Current().IsInvoking(this, key);
}
bool Component::IsInvoking() const { return RoutineScheduler::Current().IsInvoking(this, {}); }
void Component::CancelInvokeKey(const InvokeKey& key) { RoutineScheduler::Current().Cancel(this, key); }
void Component::CancelInvoke() { RoutineScheduler::Current().Cancel(this, {}); }

bool Component::CallOperation(const std::string& operation, const std::string& argument) {
    auto* op = GetType().FindOperation(operation);
    if (!op) return false;
    Lifecycle::Call(this, operation.c_str(), [&] { (*op)(*this, argument); });
    return true;
}

} // namespace pea
