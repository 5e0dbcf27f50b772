#pragma once
// The scene manager's per-engine state: loads and unloads in progress, and the
// prefab templates of each loaded scene. SceneManager is its static facade.
//
// Timing: a load or unload asked for inside a frame happens at the end of that
// frame, after the frame's destructions (never under a running hook); one asked
// for between frames happens at once (LoadScene) or at the end of the next frame
// (the Async calls). Background loads parse the file and its prefabs on a worker
// thread and create objects on the main thread (see waitForWorkers).
#include "engine/core/EngineSystem.h"
#include "engine/scene/AsyncOperation.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pea {

class Scene;
enum class LoadSceneMode { Single, Additive };

class SceneSystem final : public EngineSystem {
public:
    SceneSystem();
    ~SceneSystem() override;

    /// False when the scene is not found, or (loading at once) when it fails to load.
    bool LoadScene(const std::string& name, LoadSceneMode mode);
    /// Never null; a scene that is not found gives an operation that is done with an error.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
    /// The scene stops counting as loaded at once and is destroyed at the end of the frame.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    /// Wait for background parsing at the end of the first frame instead of polling.
    /// Starts true on a headless engine, so a headless run is the same every time, and in the
    /// browser, which has no worker threads.
    bool waitForWorkers = false;

    void EndFrame() override;
    int Order() const override { return 1000; } // after every other module's end-of-frame work

    /// The file of a scene: <assets>/scenes/<name>.json.
    static std::string ScenePath(const std::string& name);

private:
    struct Load;
    struct Unload {
        int handle;
        std::shared_ptr<AsyncOperation> op;
    };
    bool Locate(const std::string& name, std::string& path, std::shared_ptr<AsyncOperation>& op);
    bool Advance(Load& load);
    bool Build(Load& load);
    void Activate(Load& load);
    void Fail(AsyncOperation& op, const std::string& message);
    void DestroyLoaded(Scene& s);
    void DropTemplates(int handle);
    void RunUnloads();

    std::vector<std::unique_ptr<Load>> m_loads;
    std::vector<Unload> m_unloads;
    std::map<int, std::unique_ptr<Scene>> m_templates; // by scene handle
    std::vector<Scene*> m_scenes;                      // scratch of the frame's template check
    int m_activating = 0;
};

} // namespace pea
