/*
 * Registers the probe types' fields under the names scene files use, and implements the hooks that
 * record what the engine calls. ProbeLink and ProbeLoader write to the same trace, so its order is
 * the order of calls across objects.
 */
#include "SceneTestTypes.h"

#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"

namespace pea::test {

PEA_REGISTER(ProbeKinds) {
    t.Field("count", &ProbeKinds::count);
    t.Field("speed", &ProbeKinds::speed);
    t.Field("flag", &ProbeKinds::flag);
    t.Field("label", &ProbeKinds::label);
    t.Field("type", &ProbeKinds::type);
    t.Field("mood", &ProbeKinds::mood);
    t.Field("v2", &ProbeKinds::v2);
    t.Field("v3", &ProbeKinds::v3);
    t.Field("v4", &ProbeKinds::v4);
    t.Field("tint", &ProbeKinds::tint);
    t.Field("turn", &ProbeKinds::turn);
    t.Field("numbers", &ProbeKinds::numbers);
    t.Field("points", &ProbeKinds::points);
    t.Field("byMood", &ProbeKinds::byMood);
    t.Field("byName", &ProbeKinds::byName);
    t.Field("text", &ProbeKinds::text);
    t.Field("target", &ProbeKinds::target);
    t.Field("link", &ProbeKinds::link);
    t.Field("targets", &ProbeKinds::targets);
    t.Field("linksByName", &ProbeKinds::linksByName);
}

PEA_REGISTER(ProbeLink) {
    t.Field("value", &ProbeLink::value);
    t.Field("other", &ProbeLink::other);
    t.Field("peer", &ProbeLink::peer);
}

PEA_REGISTER_STRUCT(ProbeEntry) {
    s.Field("label", &ProbeEntry::label);
    s.Field("amount", &ProbeEntry::amount);
    s.Field("where", &ProbeEntry::where);
}

PEA_REGISTER(ProbeBase) { t.Field("baseValue", &ProbeBase::baseValue); }

PEA_REGISTER(ProbeFields) {
    t.Field("tuned", &ProbeFields::tuned);
    t.Field("entries", &ProbeFields::entries);
}

PEA_REGISTER(ProbeLoader) { t.Field("sceneName", &ProbeLoader::sceneName); }

PEA_REGISTER(ProbeAbstract) {}

void ProbeLoader::Update() {
    if (asked) return;
    // Set before the request, so later updates return early and the scene is asked for once.
    asked = true;
    bool ok = SceneManager::LoadScene(sceneName);
    // The request waits for the end of the frame, so the active scene named here is still the one
    // that was active when asking.
    ProbeLink::Trace().push_back("asked " + sceneName + (ok ? "" : " (refused)") + " in " +
                                 SceneManager::GetActiveScene().name());
}

std::vector<std::string>& ProbeLink::Trace() {
    // Built on first use, so it is ready whichever source file's statics are set up first. It
    // outlives each test, and entries stay until someone takes them.
    static std::vector<std::string> trace;
    return trace;
}
void ProbeLink::Awake() { Trace().push_back(name() + ".Awake"); }
void ProbeLink::Start() { Trace().push_back(name() + ".Start"); }
void ProbeLink::OnDestroy() { Trace().push_back(name() + ".OnDestroy"); }

} // namespace pea::test
