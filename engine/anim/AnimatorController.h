#pragma once
// AnimatorController: the state machine an Animator runs, as data: bool and
// trigger parameters, the states of layer 0 each with a clip, and transitions
// with conditions, exit times and blend times. Loaded from "<path>.controller.json"
// by Resources::Load<AnimatorController> (format in engine/anim/README.md).
// Shared by every Animator that uses it and never changed once loaded.
#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pea {

class AnimatorController : public Resource {
public:
    enum class ParameterType { Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool defaultValue = false;
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip; ///< null for a state that only waits
        float speed = 1;                     ///< multiplies the clip's rate
    };
    struct Condition {
        int parameter = -1;
        /// A bool must have this value; a trigger must be set (always true for triggers).
        bool value = true;
    };
    static constexpr int kAnyState = -1;
    struct Transition {
        int from = kAnyState; ///< a state index, or kAnyState
        int to = 0;
        std::vector<Condition> conditions; ///< all must hold
        /// Passes of the source state that must have played first (see normalizedTime); < 0: none.
        float exitTime = -1;
        /// Seconds over which the old pose fades into the new state's; 0 cuts at once.
        float blend = 0;
        /// Lets a transition from any state restart the state that is already playing.
        bool toSelf = false;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    /// In file order: the first whose source and conditions match fires.
    std::vector<Transition> transitions;
    int defaultState = 0;

    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;

    /// Reads a ".controller.json" file; null, with error lines naming the file and key, on bad data.
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& filePath);

    /// For controllers built in code: fills the name lookups (loading does this itself).
    void Index();

private:
    std::unordered_map<std::string, int> m_parameterIndex;
    std::unordered_map<std::string, int> m_stateIndex;
};

} // namespace pea
