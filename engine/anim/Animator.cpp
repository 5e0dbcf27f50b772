/*
 * Runs a controller's state machine one frame at a time and answers game code's calls about it.
 * Parameter calls, Play and the state queries go through Prepare, which builds the runtime state
 * on first use or after a controller swap. Advance takes at most one transition, moves the clips,
 * fires the current clip's events and then writes the pose. Enter and Prepare both raise the
 * generation counter, which Advance compares to stop firing events of a state that has been left.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace pea {

using ParameterType = AnimatorController::ParameterType;

// Cheap while the controller is unchanged: one pointer comparison. A different controller discards
// all parameter values, pending triggers and any running blend. `keep` holds the bound controller
// alive, so a new one cannot turn up at the same address and pass for it.
bool Animator::Prepare() const {
    if (m_run.bound == controller.get()) return m_run.bound && !m_run.states.empty();
    m_run = Runtime{};
    ++m_generation;
    if (!controller) return false;
    const AnimatorController& c = *controller;
    m_run.bound = &c;
    m_run.keep = controller;
    for (auto& p : c.parameters) m_run.values.push_back(p.defaultValue ? 1 : 0);
    m_run.states.reserve(c.states.size());
    for (auto& s : c.states) m_run.states.emplace_back(s.clip, s.name);
    m_run.current = std::clamp(c.defaultState, 0, static_cast<int>(c.states.size()) - 1);
    if (!m_run.states.empty()) m_run.states[m_run.current].Restart();
    return !m_run.states.empty();
}

bool Animator::CheckLayer(int layer, const char* operation) const {
    if (layer == 0 || layer == -1) return true;
    Log::Error("Animator.{}: \"{}\" has only layer 0, not layer {}", operation, gameObject()->name(), layer);
    return false;
}

// The index fits both the controller's `parameters` and `m_run.values`, because Prepare fills the
// values in parameter order.
int Animator::Parameter(const std::string& name, const ParameterType* type, const char* operation) const {
    if (!Prepare()) {
        Log::Error("Animator.{}(\"{}\"): \"{}\" has no controller", operation, name, gameObject()->name());
        return -1;
    }
    const int i = m_run.bound->FindParameter(name);
    if (i < 0) {
        Log::Error("Animator.{}: the controller of \"{}\" has no parameter \"{}\"", operation,
                   gameObject()->name(), name);
        return -1;
    }
    // With two parameter types, the one asked for tells the actual one: a failed request for a
    // bool must have found a trigger.
    if (type && m_run.bound->parameters[i].type != *type) {
        Log::Error("Animator.{}: \"{}\" is a {} on \"{}\"", operation, name,
                   *type == ParameterType::Bool ? "trigger, not a bool" : "bool, not a trigger",
                   gameObject()->name());
        return -1;
    }
    return i;
}

void Animator::SetBool(const std::string& name, bool value) {
    const ParameterType type = ParameterType::Bool;
    if (int i = Parameter(name, &type, "SetBool"); i >= 0) m_run.values[i] = value ? 1 : 0;
}

// Passes no type, so it also reads a trigger: true while that is set and not yet consumed.
bool Animator::GetBool(const std::string& name) const {
    int i = Parameter(name, nullptr, "GetBool");
    return i >= 0 && m_run.values[i] != 0;
}

// Stores a flag, not a count: setting a trigger twice before a transition takes it still fires one
// transition.
void Animator::SetTrigger(const std::string& name) {
    const ParameterType type = ParameterType::Trigger;
    if (int i = Parameter(name, &type, "SetTrigger"); i >= 0) m_run.values[i] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    const ParameterType type = ParameterType::Trigger;
    if (int i = Parameter(name, &type, "ResetTrigger"); i >= 0) m_run.values[i] = 0;
}

bool Animator::HasParameter(const std::string& name) const {
    return Prepare() && m_run.bound->FindParameter(name) >= 0;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!CheckLayer(layer, "Play")) return;
    if (!Prepare()) {
        Log::Error("Animator.Play(\"{}\"): \"{}\" has no controller", state, gameObject()->name());
        return;
    }
    const int i = m_run.bound->FindState(state);
    if (i < 0) {
        Log::Error("Animator.Play: the controller of \"{}\" has no state \"{}\"", gameObject()->name(),
                   state);
        return;
    }
    // Enter restarts the state at time 0, so the seek below has to come after it. A blend of 0
    // also cuts off any blend in progress.
    Enter(i, 0);
    if (normalizedTime > 0) {
        AnimationState& s = m_run.states[i];
        // Passes become seconds: 0.5 into a 2-second clip is 1 second. Without a clip a pass
        // counts as one second, so the number is used as it is.
        s.time(s.clip() ? normalizedTime * s.length() : normalizedTime);
    }
}

std::string Animator::CurrentStateName(int layer) const {
    if (!CheckLayer(layer, "CurrentStateName") || !Prepare()) return {};
    return m_run.states[m_run.current].name();
}

std::string Animator::CurrentClipName(int layer) const {
    if (!CheckLayer(layer, "CurrentClipName") || !Prepare()) return {};
    if (m_run.previous >= 0)
        if (const auto& leaving = m_run.states[m_run.previous].clip()) return leaving->name;
    const auto& clip = m_run.states[m_run.current].clip();
    return clip ? clip->name : std::string();
}

float Animator::CurrentNormalizedTime(int layer) const {
    if (!CheckLayer(layer, "CurrentNormalizedTime") || !Prepare()) return 0;
    return m_run.states[m_run.current].normalizedTime();
}

bool Animator::IsInTransition(int layer) const {
    return CheckLayer(layer, "IsInTransition") && Prepare() && m_run.previous >= 0;
}

void Animator::OnEnable() {
    if (m_registered) return;
    m_registered = true;
    AnimationSystem::Get().Add(this);
}

void Animator::OnDisable() {
    if (!m_registered) return;
    m_registered = false;
    // Get() would need an engine and create the system; disabling must do neither, for instance
    // while the engine shuts down.
    if (Engine* e = Engine::TryCurrent())
        if (auto* sys = e->FindSystem<AnimationSystem>()) sys->Remove(this);
}

// Only one state can fade out at a time. If A is blending into B and C is entered with a blend, B
// becomes the one fading and A drops out at once. A state cannot blend with itself, since it has a
// single AnimationState, so re-entering it is a cut.
void Animator::Enter(int state, float blend) {
    if (blend > 0 && state != m_run.current) {
        m_run.previous = m_run.current;
        m_run.blendElapsed = 0;
        m_run.blendDuration = blend;
    } else {
        m_run.previous = -1;
    }
    m_run.current = state;
    m_run.states[state].Restart();
    ++m_generation;
}

// List order is priority: the first transition that passes every test wins.
bool Animator::TakeTransition() {
    const AnimatorController& c = *m_run.bound;
    for (const auto& t : c.transitions) {
        if (t.from != AnimatorController::kAnyState && t.from != m_run.current) continue;
        // Without this, a bool that stays true would restart its target state every frame.
        if (t.from == AnimatorController::kAnyState && t.to == m_run.current && !t.toSelf) continue;
        // A negative exitTime means none. The count runs on across loops, so 0.9 holds the
        // transition back at 0.85 but lets it through at 1.3.
        if (t.exitTime >= 0 && m_run.states[m_run.current].normalizedTime() < t.exitTime) continue;
        bool holds = true;
        for (const auto& cond : t.conditions)
            if ((m_run.values[cond.parameter] != 0) != cond.value) {
                holds = false;
                break;
            }
        if (!holds) continue;
        // Triggers are cleared only once the whole transition holds; one tested by a rejected
        // transition stays set for another transition or a later frame.
        for (const auto& cond : t.conditions)
            if (c.parameters[cond.parameter].type == ParameterType::Trigger) m_run.values[cond.parameter] = 0;
        Enter(t.to, t.blend);
        return true;
    }
    return false;
}

void Animator::Advance(float dt) {
    if (!Prepare()) return;
    // One transition per frame: a chain of them takes a frame each, so no set of
    // conditions can spin here.
    TakeTransition();

    const float rate = std::max(0.f, speed);
    // `c` and `current` are used only before the events fire, because an event can make Prepare
    // rebuild m_run.
    const AnimatorController& c = *m_run.bound;
    auto clipDelta = [&](int s) {
        return static_cast<double>(dt) * rate * c.states[s].speed * std::max(0.f, m_run.states[s].speed);
    };
    std::vector<const AnimationEvent*> due;
    if (m_run.previous >= 0) {
        // Blend time follows the animator's speed but not the states' own speeds, so a state with
        // speed 0 still fades.
        m_run.blendElapsed += dt * rate;
        // The state being left keeps moving while it fades, but its events no longer fire.
        m_run.states[m_run.previous].Advance(clipDelta(m_run.previous), due);
        due.clear();
    }

    AnimationState& current = m_run.states[m_run.current];
    current.Advance(clipDelta(m_run.current), due);
    if (!due.empty()) {
        std::shared_ptr<AnimationClip> clip =
            current.clip(); // outlives this animator if an event destroys it
        // `self` is tested first in the check below, so no member is read once an event has
        // destroyed this animator.
        Ref<Animator> self(this);
        const uint64_t generation = m_generation;
        SendClipEvents(gameObject(), *clip, due, m_run.unanswered,
                       [&] { return self && isActiveAndEnabled() && m_generation == generation; });
        // A mere state change does not return: if an event called Play, the new state's pose is
        // written this same frame.
        if (!self || !isActiveAndEnabled()) return;
    }
    if (!Prepare()) return; // an event may have taken the controller away

    Transform* root = transform();
    float weight = 1;
    if (m_run.previous >= 0) {
        // Enter stores only positive durations for a blend, so the division is never by zero. At
        // 0.05 of 0.2 seconds the weight is 0.25: the old pose is written in full, then the new
        // one is mixed over it by a quarter.
        if (m_run.blendElapsed >= m_run.blendDuration) {
            m_run.previous = -1;
        } else {
            m_run.states[m_run.previous].Sample(root, 1);
            weight = m_run.blendElapsed / m_run.blendDuration;
        }
    }
    m_run.states[m_run.current].Sample(root, weight);
}

PEA_REGISTER(Animator) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
}

} // namespace pea
