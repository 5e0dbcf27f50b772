/*
 * Gives game code static calls for loading, unloading and looking up scenes, and keeps no state
 * itself. Loads and unloads pass to the current engine's SceneSystem, while queries read the
 * engine's scenes. The count, index and name-list calls go through one filter on isLoaded, so
 * their answers agree with each other.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace pea {

namespace {
SceneSystem& System() { return Engine::Current().System<SceneSystem>(); }

// Built afresh on each call, so an index can mean another scene after a load or unload.
std::vector<Scene*> Loaded() {
    std::vector<Scene*> out;
    for (Scene* s : Engine::Current().Scenes())
        if (s->isLoaded) out.push_back(s);
    return out;
}
} // namespace

bool SceneManager::LoadScene(const std::string& sceneName, LoadSceneMode mode) {
    return System().LoadScene(sceneName, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& sceneName,
                                                             LoadSceneMode mode) {
    return System().LoadSceneAsync(sceneName, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& sceneName) {
    return System().UnloadSceneAsync(sceneName);
}

Scene& SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }

bool SceneManager::SetActiveScene(Scene& scene) {
    // Compared by address, not by name, since two loaded scenes may share a name.
    for (Scene* s : Loaded())
        if (s == &scene) {
            Engine::Current().SetActiveScene(scene);
            return true;
        }
    Log::Error("SetActiveScene: \"{}\" is not loaded", scene.name());
    return false;
}

Scene* SceneManager::GetSceneByName(const std::string& sceneName) {
    return Engine::Current().FindScene(sceneName);
}

int SceneManager::sceneCount() { return static_cast<int>(Loaded().size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto scenes = Loaded();
    // With two scenes loaded, 0 and 1 are valid; -1 and 2 log an error and give null.
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        Log::Error("GetSceneAt: index {} out of range ({} scenes loaded)", index, scenes.size());
        return nullptr;
    }
    return scenes[index];
}

std::vector<std::string> SceneManager::GetLoadedSceneNames() {
    std::vector<std::string> out;
    for (Scene* s : Loaded()) out.push_back(s->name());
    return out;
}

} // namespace pea
