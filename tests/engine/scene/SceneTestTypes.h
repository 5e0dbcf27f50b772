#pragma once
// Components that scene tests place in fixture files.
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/scene/Resources.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace pea::test {

enum class ProbeMood { 无, 开心, Sad = 7 };
PEA_ENUM(ProbeMood, 无, 开心, Sad)

class ProbeLink;

/// One field of every kind the loader reads.
class ProbeKinds : public Component {
    PEA_COMPONENT(ProbeKinds, Component)
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    /// Named like the key that says a component's type: the two must not clash.
    std::string type;
    ProbeMood mood = ProbeMood::无;
    Vector2 v2{0};
    Vector3 v3{0};
    Vector4 v4{0};
    Color tint;
    Quaternion turn = IdentityRotation();
    std::vector<int> numbers;
    std::vector<Vector3> points;
    std::map<ProbeMood, int> byMood;
    std::unordered_map<std::string, float> byName;
    std::shared_ptr<TextAsset> text;
    Ref<GameObject> target;
    Ref<ProbeLink> link;
    std::vector<Ref<GameObject>> targets;
    std::map<std::string, Ref<ProbeLink>> linksByName;
};

/// References to objects and components, and a number to override; records its hooks.
class ProbeLink : public Component {
    PEA_COMPONENT(ProbeLink, Component)
    int value = 0;
    Ref<GameObject> other;
    Ref<ProbeLink> peer;
    static std::vector<std::string>& Trace();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

/// Asks the scene manager for `sceneName` from inside its first Update, and notes
/// the active scene's name right after asking.
class ProbeLoader : public Component {
    PEA_COMPONENT(ProbeLoader, Component)
    std::string sceneName;
    bool asked = false;
    void Update() override;
};

/// A plain struct as a field: its members are described once, like a component's.
struct ProbeEntry {
    PEA_STRUCT(ProbeEntry)
    std::string label;
    int amount = 1;
    Ref<GameObject> where;
};

/// A base with a field of its own and runtime state that a copy must not inherit.
class ProbeBase : public Component {
    PEA_COMPONENT(ProbeBase, Component)
    int baseValue = 0;
    int baseRuntime = 0; // not a field
};

/// Each scene field is named once, in its registration; that alone makes it
/// load, dump and clone. `runtime` is state and stays out of the list.
class ProbeFields : public ProbeBase {
    PEA_COMPONENT(ProbeFields, ProbeBase)
    float tuned = 0;
    std::vector<ProbeEntry> entries;
    int runtime = 0;     // not a field
    bool cloned = false; // set by OnClone
    void OnClone(const Component&) override { cloned = true; }
};

/// Has no factory, so it cannot be placed.
class ProbeAbstract : public Component {
    PEA_COMPONENT(ProbeAbstract, Component)
    virtual void Pure() = 0;
};

} // namespace pea::test
