// The wait kinds the engine answers itself; the registry (ScriptWaits.cpp) stays free of
// the scene manager, so the script parser builds alone (the fuzz target does).
#include "engine/script/ScriptWaits.h"

#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace pea {

namespace {

std::string NotEmpty(const std::string& a) { return a.empty() ? "needs a name" : ""; }

bool SceneLoaded(const std::string& name) {
    auto names = SceneManager::GetLoadedSceneNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// "log" is answered by the player itself, which sees every line; it is listed here so it parses.
PEA_SCRIPT_WAIT("scene", NotEmpty, SceneLoaded);
PEA_SCRIPT_WAIT("log", NotEmpty, nullptr);

} // namespace pea
