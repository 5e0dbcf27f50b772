/*
 * Loads a controller from JSON and finds its parameters and states by name. LoadFile reads
 * parameters and states first, indexes them, and only then resolves the default state and the
 * transitions, which refer to them by name. Most problems are reported through one AnimJsonReader
 * while parsing goes on, so a single load can list several; a failed load returns null, not a
 * partial controller. Loaded transitions hold indices, which Animator uses without checking their
 * range.
 */
#include "engine/anim/AnimatorController.h"

#include <fmt/format.h>

#include <filesystem>

namespace pea {

namespace fs = std::filesystem;

// Answers from the map built by Index, so a parameter added or renamed afterwards is not found
// under its new name until Index runs again.
int AnimatorController::FindParameter(const std::string& name) const {
    auto it = m_parameterIndex.find(name);
    return it == m_parameterIndex.end() ? -1 : it->second;
}

int AnimatorController::FindState(const std::string& name) const {
    auto it = m_stateIndex.find(name);
    return it == m_stateIndex.end() ? -1 : it->second;
}

// Positions in the vectors are what transitions, conditions and Animator's runtime arrays refer
// to, so reordering either vector later breaks more than these maps.
void AnimatorController::Index() {
    m_parameterIndex.clear();
    m_stateIndex.clear();
    for (size_t i = 0; i < parameters.size(); ++i)
        m_parameterIndex.emplace(parameters[i].name, static_cast<int>(i));
    for (size_t i = 0; i < states.size(); ++i) m_stateIndex.emplace(states[i].name, static_cast<int>(i));
}

namespace {

using Controller = AnimatorController;

// Borrows the reader and the controller, which must outlive it. Inside it, -2 marks a state
// reference that did not resolve, as distinct from kAnyState.
struct ControllerParser {
    AnimJsonReader& r;
    Controller& c;
    std::string folder; // the controller's folder as a resource path ("" at the root or outside it)

    // Takes the short form "bool" or an object such as {"type": "bool", "default": true}. File
    // order decides each parameter's index.
    void Parameters(const OrderedJson& j) {
        if (!r.Object(j, "parameters")) return;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string where = AnimJsonReader::Join("parameters", it.key());
            Controller::Parameter p;
            p.name = it.key();
            std::string type;
            if (it->is_string()) {
                type = it->get<std::string>();
            } else if (it->is_object()) {
                r.RejectUnknown(*it, where, {"type", "default"});
                if (!it->contains("type")) r.Error(where, "missing \"type\" (bool or trigger)");
                else r.String((*it)["type"], AnimJsonReader::Join(where, "type"), type);
                if (it->contains("default"))
                    r.Bool((*it)["default"], AnimJsonReader::Join(where, "default"), p.defaultValue);
            } else {
                r.Error(where, "expected \"bool\", \"trigger\" or {\"type\": ..., \"default\": ...}, found " +
                                   DescribeJson(*it));
                // Nothing is added for this entry, so a condition that names it reports an unknown
                // parameter as well.
                continue;
            }
            if (type == "bool") p.type = Controller::ParameterType::Bool;
            else if (type == "trigger") p.type = Controller::ParameterType::Trigger;
            else if (!type.empty()) r.Error(where, "\"" + type + "\" is not bool or trigger");
            // Animator copies the default into its runtime values, so a trigger that started set
            // could fire a transition on the first frame without anyone asking.
            if (p.type == Controller::ParameterType::Trigger && p.defaultValue)
                r.Error(where, "a trigger cannot start set");
            // Added even after a bad type or default, so conditions naming it still resolve and do
            // not pile up further errors.
            c.parameters.push_back(std::move(p));
        }
    }

    /// A clip named by path is looked up beside the controller first, then from the resources root.
    std::shared_ptr<AnimationClip> ClipByPath(const std::string& path, const std::string& where) {
        if (!Resources::IsSafePath(path)) {
            r.Error(where, "\"" + path + "\" is not a path inside the resources folder");
            return nullptr;
        }
        std::string found;
        // For a controller in "chars/hero", the path "walk" tries chars/hero/walk.anim.json first,
        // then walk.anim.json at the root. A clip beside the controller therefore hides one of the
        // same path at the root.
        if (!folder.empty() && !Resources::FindFile(folder + "/" + path, {".anim.json"}).empty())
            found = folder + "/" + path;
        else if (!Resources::FindFile(path, {".anim.json"}).empty()) found = path;
        if (found.empty()) {
            std::string looked = folder.empty() ? "" : folder + "/" + path + ".anim.json and ";
            r.Error(where, "no clip \"" + path + "\" (looked for " + looked + path +
                               ".anim.json in the resources folder)");
            return nullptr;
        }
        auto clip = Resources::Load<AnimationClip>(found);
        if (!clip) r.Error(where, "the clip \"" + found + "\" could not be read (see above)");
        return clip;
    }

    void States(const OrderedJson& j) {
        if (!r.Object(j, "states")) return;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string where = AnimJsonReader::Join("states", it.key());
            Controller::State s;
            s.name = it.key();
            // StateRef turns this word into kAnyState before it looks at state names, so no
            // transition could ever refer to such a state.
            if (s.name == "any")
                r.Error(where, "\"any\" names every state in transitions; choose another name");
            if (!r.Object(*it, where)) continue;
            r.RejectUnknown(*it, where, {"clip", "speed"});
            if (it->contains("speed")) {
                const std::string sw = AnimJsonReader::Join(where, "speed");
                // The sign is tested only when a number was read, so a value of the wrong type
                // gets one error, not two.
                if (r.Number((*it)["speed"], sw, s.speed) && s.speed < 0)
                    r.Error(sw, "the speed must not be negative");
            }
            if (it->contains("clip")) {
                const OrderedJson& clip = (*it)["clip"];
                const std::string cw = AnimJsonReader::Join(where, "clip");
                // A string names a clip file and an object is a clip written in place, which is
                // given the state's name. Null or no entry leaves the state without a clip, which
                // is valid: its passes then last one second.
                if (clip.is_string()) {
                    s.clip = ClipByPath(clip.get<std::string>(), cw);
                } else if (clip.is_object()) {
                    s.clip = AnimationClip::FromJson(clip, r, cw, s.name);
                } else if (!clip.is_null()) {
                    r.Error(cw, "expected a clip path or a clip object, found " + DescribeJson(clip));
                }
            }
            c.states.push_back(std::move(s));
        }
    }

    // Returns an index, kAnyState, or -2 after reporting the error. Callers have to handle all
    // three, and Index must have run before.
    int StateRef(const OrderedJson& j, const std::string& where) {
        std::string name;
        if (!r.String(j, where, name)) return -2;
        if (name == "any") return Controller::kAnyState;
        int i = c.FindState(name);
        if (i < 0) r.Error(where, "no state \"" + name + "\"");
        return i < 0 ? -2 : i;
    }

    /// "toMove" asks for true (or a set trigger), "!toMove" for false.
    bool Condition(const OrderedJson& j, const std::string& where, Controller::Condition& out) {
        std::string text;
        if (!r.String(j, where, text)) return false;
        const bool negated = !text.empty() && text[0] == '!';
        const std::string name = negated ? text.substr(1) : text;
        out.parameter = c.FindParameter(name);
        out.value = !negated;
        if (out.parameter < 0) {
            r.Error(where, "no parameter \"" + name + "\"");
            return false;
        }
        // A trigger can only be waited for: TakeTransition consumes the triggers of the transition
        // it takes, which makes sense only for one that was set.
        if (negated && c.parameters[out.parameter].type == Controller::ParameterType::Trigger) {
            r.Error(where, "the trigger \"" + name + "\" cannot be negated");
            return false;
        }
        return true;
    }

    // A list of sources becomes one transition per source, alike in everything else: from ["idle",
    // "walk"] to "run" adds two entries side by side. The order in the file is kept, since
    // TakeTransition takes the first match.
    void Transition(const OrderedJson& j, const std::string& where) {
        if (!r.Object(j, where)) return;
        r.RejectUnknown(j, where, {"from", "to", "when", "exitTime", "blend", "toSelf"});
        Controller::Transition t;
        // Has to return here: the lookups below read both keys from a const JSON object, where a
        // missing key is undefined behaviour.
        if (!j.contains("from") || !j.contains("to")) {
            r.Error(where, "a transition needs \"from\" (a state, a list of states or \"any\") and \"to\"");
            return;
        }
        t.to = StateRef(j["to"], AnimJsonReader::Join(where, "to"));
        if (t.to == Controller::kAnyState)
            r.Error(AnimJsonReader::Join(where, "to"), "\"any\" can only be a source");
        std::vector<int> sources;
        const std::string fw = AnimJsonReader::Join(where, "from");
        if (j["from"].is_array()) {
            if (j["from"].empty()) r.Error(fw, "the list of source states is empty");
            for (size_t i = 0; i < j["from"].size(); ++i)
                sources.push_back(StateRef(j["from"][i], AnimJsonReader::Index(fw, i)));
        } else {
            sources.push_back(StateRef(j["from"], fw));
        }
        // One string or a list, of which all must hold. Without "when" the transition has no
        // conditions to wait for. A condition that fails to parse is left out, but its error fails
        // the load, so the loosened transition never reaches an Animator.
        if (j.contains("when")) {
            const OrderedJson& when = j["when"];
            const std::string ww = AnimJsonReader::Join(where, "when");
            if (when.is_array()) {
                for (size_t i = 0; i < when.size(); ++i) {
                    Controller::Condition cond;
                    if (Condition(when[i], AnimJsonReader::Index(ww, i), cond)) t.conditions.push_back(cond);
                }
            } else {
                Controller::Condition cond;
                if (Condition(when, ww, cond)) t.conditions.push_back(cond);
            }
        }
        // A negative exit time means "none" to TakeTransition, so a file may not write one.
        if (j.contains("exitTime")) {
            const std::string ew = AnimJsonReader::Join(where, "exitTime");
            if (r.Number(j["exitTime"], ew, t.exitTime) && t.exitTime < 0)
                r.Error(ew, "the exit time must not be negative");
        }
        // Seconds at animator speed 1; 0 is a straight cut.
        if (j.contains("blend")) {
            const std::string bw = AnimJsonReader::Join(where, "blend");
            if (r.Number(j["blend"], bw, t.blend) && t.blend < 0)
                r.Error(bw, "the blend time must not be negative");
        }
        if (j.contains("toSelf")) r.Bool(j["toSelf"], AnimJsonReader::Join(where, "toSelf"), t.toSelf);
        for (int from : sources) {
            // Skips pairs with an unresolved end; StateRef has already reported them.
            if (from == -2 || t.to < 0) continue;
            // An exit time is enough to pass this test, as it holds the transition back by itself.
            if (from == Controller::kAnyState && t.conditions.empty() && t.exitTime < 0)
                r.Error(where, "a transition from any state needs a condition (it would fire every frame)");
            t.from = from;
            c.transitions.push_back(t);
        }
    }
};

/// The folder of a file under the resources root, as a resource path; "" at the root or outside it.
std::string ResourceFolderOf(const std::string& filePath) {
    std::error_code ec;
    // Both paths are made canonical so that a relative and an absolute spelling of the same folder
    // compare equal. The error_code overloads report failure without throwing.
    fs::path root = fs::weakly_canonical(Resources::Root(), ec);
    fs::path dir = fs::weakly_canonical(fs::path(filePath).parent_path(), ec);
    fs::path rel = dir.lexically_relative(root);
    std::string s = rel.generic_string();
    // With the root at /game/res, a file in /game/res/chars gives "chars", one in the root itself
    // gives "." and one in /game/other gives "../other". An empty result means no relative path
    // exists, as between two drives.
    if (s.empty() || s == "." || s.rfind("..", 0) == 0) return {};
    return s;
}

} // namespace

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& filePath) {
    AnimJsonReader r(filePath);
    OrderedJson j;
    if (!r.Parse(j)) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    r.RejectUnknown(j, "", {"parameters", "states", "defaultState", "transitions"});
    ControllerParser p{r, *c, ResourceFolderOf(filePath)};
    if (j.contains("parameters")) p.Parameters(j["parameters"]);
    if (j.contains("states")) p.States(j["states"]);
    if (c->states.empty()) r.Error("states", "a controller needs at least one state");
    // Must come after both lists are filled and before StateRef or Condition is called, as those
    // look names up in the maps.
    c->Index();
    if (j.contains("defaultState")) {
        // -2 needs no message here, and without the key the controller keeps its initial
        // defaultState.
        int d = p.StateRef(j["defaultState"], "defaultState");
        if (d == kAnyState) r.Error("defaultState", "\"any\" is not a state");
        else if (d >= 0) c->defaultState = d;
    }
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) {
            r.Error("transitions", "expected a list, found " + DescribeJson(j["transitions"]));
        } else {
            for (size_t i = 0; i < j["transitions"].size(); ++i)
                p.Transition(j["transitions"][i], AnimJsonReader::Index("transitions", i));
        }
    }
    return r.failed() ? nullptr : c;
}

// Ties the file suffix to LoadFile, so loading an AnimatorController as a resource goes through
// the parser above.
PEA_RESOURCE_LOADER(AnimatorController, (std::vector<std::string>{".controller.json"}),
                    AnimatorController::LoadFile);

} // namespace pea
