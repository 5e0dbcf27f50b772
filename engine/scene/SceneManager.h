#pragma once
// Scene loading by name for game code, over the current engine's SceneSystem
// (see SceneSystem.h for when in the frame loads and unloads take effect).
// Scenes are assets/scenes/<Name>.json. Objects marked with DontDestroyOnLoad
// live in the engine's persistent scene, which no load replaces and which is not
// counted among the loaded scenes.
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace pea {

class Scene;

class SceneManager {
public:
    /// Single replaces every loaded scene and makes the new one active; Additive adds it.
    /// False when the scene is not found or, loading at once, fails to load (logged).
    static bool LoadScene(const std::string& sceneName, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads in the background; never null. Hold activation with allowSceneActivation(false).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& sceneName,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    /// Unloads the first loaded scene of that name at the end of the frame; handles to its objects then read
    /// empty.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& sceneName);

    static Scene& GetActiveScene();
    /// False (and logged) for a scene that is not loaded.
    static bool SetActiveScene(Scene& scene);
    /// The first loaded scene of that name, or null.
    static Scene* GetSceneByName(const std::string& sceneName);
    /// Loaded scenes, in load order; scenes being unloaded no longer count.
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static std::vector<std::string> GetLoadedSceneNames();
};

} // namespace pea
