/*
 * Keeps a list of start-up functions and runs it once per LaunchHooks object; a failed scene load
 * leaves them unrun, so Launch can be tried again.
 */
#include "engine/scene/LaunchHooks.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

#include <exception>

namespace pea {

// Built on first use, so static initialisers in other files can already add to it.
LaunchHooks& LaunchHooks::Program() {
    static LaunchHooks hooks;
    return hooks;
}

void LaunchHooks::Add(std::string name, Hook hook) { m_hooks.push_back({std::move(name), hook}); }

bool LaunchHooks::Launch(const std::string& firstScene) {
    if (!firstScene.empty() && !SceneManager::LoadScene(firstScene)) return false;
    RunOnce();
    return true;
}

int LaunchHooks::RunOnce() {
    if (m_ran) return 0;
    // Set before the loop so that a hook calling RunOnce gets 0 instead of starting the list
    // again.
    m_ran = true;
    int n = 0;
    for (const Entry& e : m_hooks) {
        try {
            e.hook();
        } catch (const std::exception& ex) {
            Log::Error("launch hook {} failed: {}", e.name, ex.what());
        } catch (...) {
            Log::Error("launch hook {} failed", e.name);
        }
        ++n;
    }
    return n;
}

} // namespace pea
