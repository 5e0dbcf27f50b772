#include "engine/core/Engine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace pea {

static Engine* g_current = nullptr;

Engine::Engine(EngineConfig config) : random(config.seed), m_config(std::move(config)) {
    m_previous = g_current;
    g_current = this;
    m_lifecycle = std::make_unique<Lifecycle>();
    m_scheduler = std::make_unique<RoutineScheduler>(time);
    m_prefs = std::make_unique<Preferences>(m_config.prefsPath, m_config.prefsShared
                                                                    ? Preferences::Sharing::Shared
                                                                    : Preferences::Sharing::Exclusive);
    m_persistent = std::make_unique<Scene>("DontDestroyOnLoad", 0);
    if (!m_config.headless) {
        std::time_t now = std::time(nullptr);
        if (std::tm* local = std::localtime(&now)) time.clockStartSecond = local->tm_sec % 60;
    }
}

Engine::~Engine() {
    g_current = this;
    // Objects go first: their OnDisable/OnDestroy may still talk to the module systems.
    while (!m_scenes.empty()) DestroyScene(*m_scenes.back());
    auto roots = m_persistent->GetRootGameObjects();
    for (GameObject* go : roots) Lifecycle::DestroyNow(go);
    m_scheduler->Clear();
    m_persistent.reset();
    for (auto it = m_systemOrder.rbegin(); it != m_systemOrder.rend(); ++it)
        for (auto& [t, s] : m_systems)
            if (s.get() == *it) s.reset();
    m_systems.clear();
    g_current = m_previous;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("no engine is running");
        std::abort();
    }
    return *g_current;
}
Engine* Engine::TryCurrent() { return g_current; }

void Engine::AddSystem(std::type_index t, std::unique_ptr<EngineSystem> s) {
    EngineSystem* raw = s.get();
    m_systems[t] = std::move(s);
    // A system made while a phase runs (the first collider of a scene activated at the
    // end of the frame makes the physics world) joins at the next phase: sorting it in
    // now would shift the running loop and call the current system a second time.
    if (m_systemsRunning > 0) m_newSystems.push_back(raw);
    else InsertSystem(raw);
}

void Engine::InsertSystem(EngineSystem* s) {
    m_systemOrder.push_back(s);
    std::stable_sort(m_systemOrder.begin(), m_systemOrder.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

void Engine::EachSystem(const std::function<void(EngineSystem&)>& phase) {
    for (EngineSystem* s : std::exchange(m_newSystems, {})) InsertSystem(s);
    ++m_systemsRunning;
    for (size_t i = 0; i < m_systemOrder.size(); ++i) phase(*m_systemOrder[i]);
    --m_systemsRunning;
}

void Engine::SafeCall(Component* c, const char* hook, const std::function<void()>& fn) {
    Lifecycle::Call(c, hook, fn);
}

// --- scenes -------------------------------------------------------------------

Scene& Engine::CreateScene(const std::string& name) { return AddScene(NewScene(name)); }

std::unique_ptr<Scene> Engine::NewScene(const std::string& name) {
    return std::make_unique<Scene>(name, m_nextSceneHandle++);
}

Scene& Engine::AddScene(std::unique_ptr<Scene> scene) {
    m_scenes.push_back(std::move(scene));
    if (!m_active) m_active = m_scenes.back().get();
    return *m_scenes.back();
}

Scene* Engine::FindScene(const std::string& name) const {
    for (auto& s : m_scenes)
        if (s->name() == name && s->isLoaded) return s.get();
    return nullptr;
}

Scene& Engine::ActiveScene() {
    if (!m_active) {
        if (!m_scenes.empty()) m_active = m_scenes.front().get();
        else CreateScene("Untitled");
    }
    return *m_active;
}

Scene& Engine::PersistentScene() { return *m_persistent; }

std::vector<Scene*> Engine::Scenes() const {
    std::vector<Scene*> out;
    Scenes(out);
    return out;
}

void Engine::Scenes(std::vector<Scene*>& out) const {
    out.clear();
    for (auto& s : m_scenes) out.push_back(s.get());
}

void Engine::DestroyScene(Scene& s) {
    s.isLoaded = false;
    auto roots = s.GetRootGameObjects();
    for (GameObject* go : roots) Lifecycle::DestroyNow(go);
    // Objects moved into this scene by the hooks above go too.
    while (!s.GetRootGameObjects().empty()) Lifecycle::DestroyNow(s.GetRootGameObjects().front());
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](auto& p) { return p.get() == &s; });
    if (it == m_scenes.end()) return;
    bool wasActive = m_active == &s;
    m_scenes.erase(it);
    if (wasActive) m_active = m_scenes.empty() ? nullptr : m_scenes.front().get();
}

void Engine::ActivateLoaded(const std::vector<GameObject*>& roots) { Lifecycle::ActivateLoaded(roots); }

int Engine::StartOrderOf(const Component& c) const {
    if (m_startOrder.empty()) return 0;
    for (const TypeInfo* t = &c.GetType(); t; t = t->base)
        if (auto it = m_startOrder.find(t->name); it != m_startOrder.end()) return it->second;
    return 0;
}

// --- frame --------------------------------------------------------------------

void Engine::RunFrames(int n) {
    for (int i = 0; i < n; ++i) Step(m_config.fixedFrameTime);
}

void Engine::Step(float frameSeconds) {
    Engine* saved = g_current;
    g_current = this;
    m_inFrame = true;
    // A frame's preference changes are written once, when it ends.
    m_prefs->HoldWrites();
    if (frameSeconds < 0) frameSeconds = 0;
    float clamped = std::min(frameSeconds, time.maximumDeltaTime);
    time.unscaledDeltaTime = frameSeconds;
    time.unscaledTime += frameSeconds;
    time.deltaTime = time.paused() ? 0.f : clamped * time.timeScale;
    time.time += time.deltaTime;
    ++time.frameCount;

    Lifecycle& life = *m_lifecycle;
    life.FlushStarts();

    // Fixed steps due. A tiny tolerance keeps 1/60 s frames from drifting a step late.
    time.fixedAccumulator += time.deltaTime;
    const double step = time.fixedDeltaTime;
    while (step > 0 && time.fixedAccumulator >= step - 1e-7) {
        time.fixedAccumulator -= step;
        time.fixedTime += step;
        time.inFixedStep = true;
        life.Run(Lifecycle::kFixedUpdate);
        EachSystem([step](EngineSystem& s) { s.FixedStep(static_cast<float>(step)); });
        time.inFixedStep = false;
        life.FlushStarts();
    }
    if (time.fixedAccumulator < 0) time.fixedAccumulator = 0;

    EachSystem([](EngineSystem& s) { s.Input(); });
    controls.NoteDevices(*this);
    KeepFullScreenChoice();
    life.FlushStarts();
    life.Run(Lifecycle::kUpdate);
    m_scheduler->ResumeRoutines();
    m_scheduler->RunDelayedCalls();
    EachSystem([this](EngineSystem& s) { s.Animate(time.deltaTime); });
    EachSystem([this](EngineSystem& s) { s.Navigate(time.deltaTime); });
    life.Run(Lifecycle::kLateUpdate);
    EachSystem([](EngineSystem& s) { s.Render(); });
    life.ApplyDestructions(time.time);
    controls.EndFrame(*this);
    keyboard.EndFrame();
    gamepad.EndFrame();
    // Pointer events nobody took this frame (no UI loaded) must not pile up.
    pointers.TakeAll();
    EachSystem([](EngineSystem& s) { s.EndFrame(); });
    m_prefs->ReleaseWrites();
    m_inFrame = false;
    g_current = saved ? saved : this;
}

Rect DrawArea(int width, int height, float minAspect, float bandAspect) {
    const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
    if (minAspect <= 0 || bandAspect <= 0 || w >= minAspect * h) return Rect(0, 0, w, h);
    float band = std::min(h, std::round(w / bandAspect));
    return Rect(0, std::floor((h - band) / 2), w, band);
}

int Screen::width() { return Engine::Current().screen.width; }
int Screen::height() { return Engine::Current().screen.height; }
float Screen::dpi() { return Engine::Current().screen.dpi; }

// The window switches fullscreen by itself on F11 or Alt+Enter; that is the player's
// choice as much as the settings dialog's switch, so it is saved the same way and the
// next start opens the same. The state the window opened in (--fullscreen, or the file's)
// is not a choice and is not written; nor is a switch the dialog asked for (and saved).
void Engine::KeepFullScreenChoice() {
    const int now = screen.fullScreen ? 1 : 0;
    const bool first = m_seenFullScreen < 0;
    if (now == m_seenFullScreen) return;
    m_seenFullScreen = now;
    if (first || screen.fullScreenChanged || screen.fullScreen == desktopSettings.fullscreen) return;
    desktopSettings.fullscreen = screen.fullScreen;
    SaveDesktopSettings();
}

bool Engine::SaveDesktopSettings() {
    desktopSettings.controls = controls.settings;
    return !desktopSettingsPath.empty() && desktopSettings.Save(desktopSettingsPath);
}

} // namespace pea
