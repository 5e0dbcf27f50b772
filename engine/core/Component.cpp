#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace pea {

const TypeInfo& Component::StaticType() {
    static TypeInfo& info = [] () -> TypeInfo& {
        auto t = std::make_unique<TypeInfo>();
        t->name = "Component";
        return TypeRegistry::Get().Add(std::move(t));
    }();
    return info;
}

Component::~Component() = default;

const std::string& Component::name() const {
    static const std::string none;
    return m_gameObject ? m_gameObject->name() : none;
}

void Component::enabled(bool on) {
    if (on == m_enabled) return;
    m_enabled = on;
    if (!m_gameObject || !m_gameObject->awoken() || m_gameObject->dormant() || m_life.destroying) return;
    if (!m_gameObject->activeInHierarchy()) return;
    if (on && !m_life.enabledCalled) {
        m_life.enabledCalled = true;
        Engine::Current().OnComponentEnabled(this);
        Engine::SafeCall(this, "OnEnable", [this] { OnEnable(); });
    } else if (!on && m_life.enabledCalled) {
        m_life.enabledCalled = false;
        Engine::Current().OnComponentDisabled(this);
        Engine::SafeCall(this, "OnDisable", [this] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy() && !m_life.destroying;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!m_gameObject || !m_gameObject->activeInHierarchy() || m_life.destroying) {
        Log::Error("StartCoroutine: \"{}\" is not active, {} routine not started", name(), GetType().name);
        return {};
    }
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (auto s = handle.state(); s && s->owner == this) Engine::Current().StopRoutine(s);
}

void Component::StopAllCoroutines() { Engine::Current().StopRoutines(this); }

void Component::ScheduleInvoke(std::function<void()> fn, float seconds, float repeat, std::string key) {
    Engine& e = Engine::Current();
    e.AddDelayedCall({Ref<Component>(this), std::move(fn), e.time.time + seconds, repeat, std::move(key), 0});
}

void Component::Invoke(const std::string& operation, float seconds) {
    if (!GetType().FindOperation(operation)) {
        Log::Error("Invoke: {} has no operation \"{}\" (on \"{}\")", GetType().name, operation, name());
        return;
    }
    ScheduleInvoke([this, operation] { CallOperation(operation); }, seconds, -1.f, "op:" + operation);
}

bool Component::IsInvokingKey(const std::string& key) const {
    for (auto& c : Engine::Current().delayedCalls())
        if (!c.cancelled && c.target.get() == this && c.key == key) return true;
    return false;
}

bool Component::IsInvoking() const {
    for (auto& c : Engine::Current().delayedCalls())
        if (!c.cancelled && c.target.get() == this) return true;
    return false;
}

void Component::CancelInvokeKey(const std::string& key) {
    for (auto& c : Engine::Current().delayedCalls())
        if (c.target.get() == this && c.key == key) c.cancelled = true;
}

void Component::CancelInvoke() {
    for (auto& c : Engine::Current().delayedCalls())
        if (c.target.get() == this) c.cancelled = true;
}

bool Component::CallOperation(const std::string& operation, const std::string& argument) {
    auto* op = GetType().FindOperation(operation);
    if (!op) return false;
    Engine::SafeCall(this, operation.c_str(), [&] { (*op)(*this, argument); });
    return true;
}

} // namespace pea
