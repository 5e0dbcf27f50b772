#pragma once
// The engine: one object holding all engine state (time, random, scenes, the
// lifecycle's hook lists, routines and delayed calls, keyboard, preferences and
// the module systems).
// A test creates a fresh one; the static facades (Time, Random, Input, PlayerPrefs)
// read the current engine, which is the most recently created one still alive.
#include "engine/core/Controls.h"
#include "engine/core/DesktopSettings.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Pointer.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TransformChanges.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace pea {

class Component;
class GameObject;
class Lifecycle;
class RoutineScheduler;

struct EngineConfig {
    /// No window, no GL, silent audio.
    bool headless = true;
    /// Seed of the shared generator.
    uint32_t seed = 12345;
    /// Preference file; empty keeps preferences in memory.
    std::string prefsPath;
    /// Shares the preference file with other processes that share it too (tests and
    /// tools that run several copies at once); otherwise a store another process uses
    /// is refused (Preferences::lockedOut).
    bool prefsShared = false;
    /// Frame time used by RunFrames (headless runs are repeatable).
    float fixedFrameTime = 1.f / 60.f;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    const EngineConfig& config() const { return m_config; }

    /// Runs one frame of `frameSeconds` real time.
    void Step(float frameSeconds);
    /// Runs n frames of the configured fixed frame time.
    void RunFrames(int n);

    TimeState time;
    RandomEngine random;
    Keyboard keyboard;
    PointerQueue pointers;
    GamepadState gamepad;
    MouseState mouse;
    /// Keys, mouse and gamepad mapped to the game's actions.
    Controls controls;
    /// Development keys (D kills the player, Delete clears the preference store):
    /// off unless the program runs with --dev, since D also steers.
    bool devKeys = false;
    ScreenState screen;
    /// Watched transforms changed since the physics world last looked (TransformChanges.h).
    TransformChanges transformChanges;
    /// The desktop settings the program started with, and the fullscreen choice
    /// of the settings dialog or the window's own key (F11, Alt+Enter). While it
    /// runs, the controls' part lives in `controls.settings` and the window's
    /// state in `screen`.
    DesktopSettings desktopSettings;
    /// Where SaveDesktopSettings writes; empty (tests, scripted runs) writes nowhere.
    std::string desktopSettingsPath;
    /// Writes the desktop settings with the controls as they are now (after a
    /// change in the settings dialog); false when there is no path or the file
    /// could not be written.
    bool SaveDesktopSettings();
    Preferences& prefs() { return *m_prefs; }

    /// The module system of type S, created on first use.
    template <class S> S& System() {
        auto it = m_systems.find(typeid(S));
        if (it != m_systems.end()) return static_cast<S&>(*it->second);
        auto* s = new S();
        AddSystem(typeid(S), std::unique_ptr<EngineSystem>(s));
        return *s;
    }
    template <class S> S* FindSystem() const {
        auto it = m_systems.find(typeid(S));
        return it == m_systems.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    /// Asks the program to stop after the current frame (the desktop loop and
    /// headless runs check it between frames).
    void Quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    /// True while Step runs a frame (hooks, routines, module work); false between frames.
    bool inFrame() const { return m_inFrame; }

    // Scenes. The active scene receives objects created at run time.
    Scene& CreateScene(const std::string& name);
    /// A scene with a fresh handle that is not listed yet: a loader fills it with dormant
    /// objects out of sight of FindObjectsOfType, then AddScene makes it part of the world.
    std::unique_ptr<Scene> NewScene(const std::string& name);
    Scene& AddScene(std::unique_ptr<Scene> scene);
    Scene* FindScene(const std::string& name) const;
    Scene& ActiveScene();
    void SetActiveScene(Scene& s) { m_active = &s; }
    /// The scene of objects that survive scene loads ("DontDestroyOnLoad").
    Scene& PersistentScene();
    /// Loaded scenes in load order, the persistent one excluded.
    std::vector<Scene*> Scenes() const;
    /// The same into `out` (emptied first), allocating nothing once it has grown: for every frame's use.
    void Scenes(std::vector<Scene*>& out) const;
    /// Destroys every object of the scene at once and removes it.
    void DestroyScene(Scene& s);

    /// Wakes freshly loaded objects: Awake and OnEnable for every object active in
    /// the hierarchy, in order, before anything else runs; Start waits for the frame.
    void ActivateLoaded(const std::vector<GameObject*>& roots);

    /// Start steps of one frame run in ascending order of their component type's number (a type
    /// not listed takes its nearest listed base's, else 0); equal numbers keep the order the
    /// components woke in. The scene module fills it from the project settings.
    void SetStartOrder(std::unordered_map<std::string, int> order) { m_startOrder = std::move(order); }
    int StartOrderOf(const Component& c) const;

    /// Runs a hook, catching and logging anything it throws with the object and component.
    static void SafeCall(Component* c, const char* hook, const std::function<void()>& fn);

private:
    void AddSystem(std::type_index t, std::unique_ptr<EngineSystem> s);
    void InsertSystem(EngineSystem* s);
    /// Runs one phase on every system in order; systems made meanwhile wait for the next phase.
    void EachSystem(const std::function<void(EngineSystem&)>& phase);
    // Hook calls and their lists, routines and delayed calls: see Lifecycle.h and
    // RoutineScheduler.h, engine-internal.
    friend class Lifecycle;
    friend class RoutineScheduler;

    EngineConfig m_config;
    Engine* m_previous = nullptr;
    std::unique_ptr<Preferences> m_prefs;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> m_systems;
    std::vector<EngineSystem*> m_systemOrder;
    std::vector<EngineSystem*> m_newSystems; // made during a phase, not yet in m_systemOrder
    int m_systemsRunning = 0;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::unique_ptr<Scene> m_persistent;
    Scene* m_active = nullptr;
    int m_nextSceneHandle = 1;

    std::unique_ptr<Lifecycle> m_lifecycle;
    std::unique_ptr<RoutineScheduler> m_scheduler;
    std::unordered_map<std::string, int> m_startOrder;
    bool m_inFrame = false;
    /// The window's fullscreen state when the last frame's input was read; -1 before the first.
    int m_seenFullScreen = -1;
    void KeepFullScreenChoice();
    bool m_quitRequested = false;
};

/// Finds the first enabled component of type T among active objects of all loaded scenes.
template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);

} // namespace pea

#include "engine/core/GameObject.h"

namespace pea {
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    auto scan = [&](Scene* s) {
        for (GameObject* root : s->GetRootGameObjects()) {
            if (root->destroying()) continue;
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            for (T* c : found)
                if (includeInactive || c->enabled()) out.push_back(c);
        }
    };
    for (Scene* s : Engine::Current().Scenes()) scan(s);
    scan(&Engine::Current().PersistentScene());
    return out;
}
template <class T> T* FindObjectOfType(bool includeInactive) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}
} // namespace pea
