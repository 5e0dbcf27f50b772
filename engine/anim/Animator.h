#pragma once
// Animator: runs an AnimatorController on its object. Game code sets bool and
// trigger parameters; each frame, in AnimationSystem::Animate (after Update,
// routines and delayed calls, on scaled time), the animator takes the first
// transition that matches, advances its state's clip, fires the clip's events
// on the components of its own object and writes the pose.
//
// Layer 0 is the only layer; calls that take a layer accept 0, or -1 for
// "whichever layer has it". Parameters set during Update act in the same frame.
#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace pea {

class Animator : public Component {
    PEA_COMPONENT(Animator, Component)

    Animator() = default;

    /// The state machine; a resource path in scene data.
    std::shared_ptr<AnimatorController> controller;
    /// Multiplies every clip's rate and the blend times; 0 freezes the animator's clips.
    float speed = 1;

    /// Bool parameters by name. Unknown names, or a trigger's name, log an error.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    /// A trigger stays set until a transition that asks for it fires (which clears it) or ResetTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    /// Jumps straight to a state, no blend, at `normalizedTime` passes into it (0: its start).
    /// An unknown state or layer logs an error and changes nothing.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
    /// The state now playing ("" without a controller). During a blend, the state blended into.
    std::string CurrentStateName(int layer = 0) const;
    bool IsInState(const std::string& state, int layer = 0) const { return CurrentStateName(layer) == state; }
    /// The name of the first clip playing on the layer: the current state's clip ("" if it has
    /// none), except during a blend, when the clip of the state being left plays first until
    /// the blend ends (the new state's clip if the one being left has none).
    std::string CurrentClipName(int layer = 0) const;
    /// Passes of the current state's clip played so far (see AnimationState::normalizedTime).
    float CurrentNormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    void Awake() override { Prepare(); }
    void OnEnable() override;
    void OnDisable() override;

    /// One frame of `dt` scaled seconds; called by AnimationSystem.
    void Advance(float dt);

private:
    /// Builds the runtime state for the controller now assigned (lazily, so parameters can be
    /// set before the first frame); false without a controller.
    bool Prepare() const;
    bool CheckLayer(int layer, const char* operation) const;
    /// The parameter's index, or -1 after logging why not. `type` null accepts either kind.
    int Parameter(const std::string& name, const AnimatorController::ParameterType* type,
                  const char* operation) const;
    void Enter(int state, float blend);
    bool TakeTransition();

    // Runtime state: rebuilt when the controller changes, never copied. Mutable because
    // the const queries build it on first use.
    struct Runtime {
        const AnimatorController* bound = nullptr;
        std::shared_ptr<AnimatorController> keep; // the controller the state below belongs to
        std::vector<char> values;                 // per parameter: the bool, or whether the trigger is set
        std::vector<AnimationState> states;       // per controller state
        int current = 0;
        int previous = -1; // blending out of this state while >= 0
        float blendElapsed = 0, blendDuration = 0;
        std::vector<std::string> unanswered; // event operations already reported as having no receiver
    };
    mutable Runtime m_run;
    /// Bumped on every state change, so events of a clip that is no longer current stop firing.
    mutable uint64_t m_generation = 0;
    bool m_registered = false;
};

} // namespace pea
