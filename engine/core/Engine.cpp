#include "engine/core/Engine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace pea {

void EngineActivate(GameObject* go);
void EngineDestroyNow(GameObject* go);
void EngineDestroyComponentNow(Component* c);

static Engine* g_current = nullptr;
static const uint32_t kListBits[3] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};
static const char* kListNames[3] = {"FixedUpdate", "Update", "LateUpdate"};

Engine::Engine(EngineConfig config) : random(config.seed), m_config(std::move(config)) {
    m_previous = g_current;
    g_current = this;
    m_prefs = std::make_unique<Preferences>(m_config.prefsPath);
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
    for (GameObject* go : roots) EngineDestroyNow(go);
    for (auto& r : m_routines)
        if (!r->done && r->handle) {
            r->done = true;
            r->handle.destroy();
        }
    m_routines.clear();
    m_calls.clear();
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
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("{}.{} on \"{}\" failed: {}", c ? c->GetType().name : "?", hook, c ? c->name() : "?",
                   e.what());
    } catch (...) {
        Log::Error("{}.{} on \"{}\" failed", c ? c->GetType().name : "?", hook, c ? c->name() : "?");
    }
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
    for (auto& s : m_scenes) out.push_back(s.get());
    return out;
}

void Engine::DestroyScene(Scene& s) {
    s.isLoaded = false;
    auto roots = s.GetRootGameObjects();
    for (GameObject* go : roots) EngineDestroyNow(go);
    // Objects moved into this scene by the hooks above go too.
    while (!s.GetRootGameObjects().empty()) EngineDestroyNow(s.GetRootGameObjects().front());
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](auto& p) { return p.get() == &s; });
    if (it == m_scenes.end()) return;
    bool wasActive = m_active == &s;
    m_scenes.erase(it);
    if (wasActive) m_active = m_scenes.empty() ? nullptr : m_scenes.front().get();
}

static void ClearDormantTree(GameObject* go) {
    go->ClearDormant();
    for (Transform* t : go->transform()->children()) ClearDormantTree(t->gameObject());
}

void Engine::ActivateLoaded(const std::vector<GameObject*>& roots) {
    for (GameObject* go : roots) ClearDormantTree(go);
    for (GameObject* go : roots)
        if (go->activeInHierarchy()) EngineActivate(go);
}

// --- hooks --------------------------------------------------------------------

void Engine::OnComponentEnabled(Component* c) {
    uint32_t hooks = c->GetType().hooks;
    auto& life = c->life();
    for (int k = 0; k < 3; ++k)
        if ((hooks & kListBits[k]) && life.hookSlot[k] < 0) {
            life.hookSlot[k] = static_cast<int>(m_hooks[k].size());
            m_hooks[k].push_back(c);
        }
    if (!life.started && !life.startQueued) {
        life.startQueued = true;
        m_startQueue.emplace_back(c);
    }
}

void Engine::OnComponentDisabled(Component* c) {
    auto& life = c->life();
    for (int k = 0; k < 3; ++k)
        if (life.hookSlot[k] >= 0) {
            m_hooks[k][life.hookSlot[k]] = nullptr;
            life.hookSlot[k] = -1;
            m_hooksDirty[k] = true;
        }
}

int Engine::StartOrderOf(const Component& c) const {
    if (m_startOrder.empty()) return 0;
    for (const TypeInfo* t = &c.GetType(); t; t = t->base)
        if (auto it = m_startOrder.find(t->name); it != m_startOrder.end()) return it->second;
    return 0;
}

void Engine::FlushStarts() {
    while (!m_startQueue.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(m_startQueue);
        if (!m_startOrder.empty())
            std::stable_sort(batch.begin(), batch.end(),
                             [this](const Ref<Component>& a, const Ref<Component>& b) {
                                 int oa = a ? StartOrderOf(*a) : 0, ob = b ? StartOrderOf(*b) : 0;
                                 return oa < ob;
                             });
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            c->life().startQueued = false;
            if (c->life().started || !c->life().enabledCalled) continue;
            c->life().started = true;
            SafeCall(c, "Start", [c] { c->Start(); });
        }
    }
}

void Engine::RunHookList(int k) {
    ++m_iterating[k];
    auto& list = m_hooks[k];
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->life().started) continue;
        switch (k) {
        case 0: SafeCall(c, kListNames[k], [c] { c->FixedUpdate(); }); break;
        case 1: SafeCall(c, kListNames[k], [c] { c->Update(); }); break;
        default: SafeCall(c, kListNames[k], [c] { c->LateUpdate(); }); break;
        }
    }
    --m_iterating[k];
    CompactHookList(k);
}

void Engine::CompactHookList(int k) {
    if (!m_hooksDirty[k] || m_iterating[k] > 0) return;
    auto& list = m_hooks[k];
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) {
            list[i]->life().hookSlot[k] = static_cast<int>(w);
            list[w++] = list[i];
        }
    list.resize(w);
    m_hooksDirty[k] = false;
}

// --- frame --------------------------------------------------------------------

void Engine::RunFrames(int n) {
    for (int i = 0; i < n; ++i) Step(m_config.fixedFrameTime);
}

void Engine::Step(float frameSeconds) {
    Engine* saved = g_current;
    g_current = this;
    m_inFrame = true;
    if (frameSeconds < 0) frameSeconds = 0;
    float clamped = std::min(frameSeconds, time.maximumDeltaTime);
    time.unscaledDeltaTime = frameSeconds;
    time.unscaledTime += frameSeconds;
    time.deltaTime = clamped * time.timeScale;
    time.time += time.deltaTime;
    ++time.frameCount;

    FlushStarts();

    // Fixed steps due. A tiny tolerance keeps 1/60 s frames from drifting a step late.
    time.fixedAccumulator += time.deltaTime;
    const double step = time.fixedDeltaTime;
    while (step > 0 && time.fixedAccumulator >= step - 1e-7) {
        time.fixedAccumulator -= step;
        time.fixedTime += step;
        time.inFixedStep = true;
        RunHookList(0);
        EachSystem([step](EngineSystem& s) { s.FixedStep(static_cast<float>(step)); });
        time.inFixedStep = false;
        FlushStarts();
    }
    if (time.fixedAccumulator < 0) time.fixedAccumulator = 0;

    EachSystem([](EngineSystem& s) { s.Input(); });
    FlushStarts();
    RunHookList(1);
    ResumeRoutines();
    RunDelayedCalls();
    EachSystem([this](EngineSystem& s) { s.Animate(time.deltaTime); });
    EachSystem([this](EngineSystem& s) { s.Navigate(time.deltaTime); });
    RunHookList(2);
    EachSystem([](EngineSystem& s) { s.Render(); });
    ApplyDestructions();
    keyboard.EndFrame();
    gamepad.EndFrame();
    // Pointer events nobody took this frame (no UI loaded) must not pile up.
    pointers.TakeAll();
    EachSystem([](EngineSystem& s) { s.EndFrame(); });
    m_inFrame = false;
    g_current = saved ? saved : this;
}

// --- destruction ---------------------------------------------------------------

void Engine::QueueDestroy(Object* o, double atTime) { m_destroyQueue.push_back({o->anchor(), atTime}); }

void Engine::ApplyDestructions() {
    // OnDestroy may destroy more; those go in the same frame.
    for (int pass = 0; pass < 8 && !m_destroyQueue.empty(); ++pass) {
        std::vector<PendingDestroy> due, later;
        for (auto& p : m_destroyQueue) (p.at <= time.time + 1e-9 ? due : later).push_back(p);
        m_destroyQueue.swap(later);
        if (due.empty()) break;
        for (auto& p : due) {
            Object* o = p.target->object;
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) EngineDestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) EngineDestroyComponentNow(c);
        }
    }
}

// --- routines -------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    auto s = h.promise().state;
    s->owner = owner;
    m_routines.push_back(s);
    ResumeOne(s); // runs to its first wait at once
    return RoutineHandle(s);
}

void Engine::StartChildRoutine(Component* owner, Routine::Handle child,
                               const std::shared_ptr<RoutineState>& parent) {
    auto s = child.promise().state;
    s->owner = owner;
    parent->wait = RoutineState::Wait::Child;
    parent->child = s;
    m_routines.push_back(s);
    ResumeOne(s);
    if (s->done) parent->wait = RoutineState::Wait::None;
}

void Engine::ResumeOne(const std::shared_ptr<RoutineState>& s) {
    if (s->done || !s->handle) return;
    s->wait = RoutineState::Wait::None;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->error) {
        try {
            std::rethrow_exception(s->error);
        } catch (const std::exception& e) {
            Log::Error("routine of {} on \"{}\" failed: {}", s->owner ? s->owner->GetType().name : "?",
                       s->owner ? s->owner->name() : "?", e.what());
        } catch (...) {
            Log::Error("routine on \"{}\" failed", s->owner ? s->owner->name() : "?");
        }
        s->error = nullptr;
        FinishRoutine(s);
        return;
    }
    if (s->done || s->handle.done()) FinishRoutine(s);
}

void Engine::FinishRoutine(const std::shared_ptr<RoutineState>& s) {
    s->done = true;
    if (s->handle && !s->running) {
        auto h = s->handle;
        s->handle = {};
        h.destroy();
    }
}

void Engine::StopRoutine(const std::shared_ptr<RoutineState>& s) {
    if (s->done) return;
    if (s->child) StopRoutine(s->child);
    FinishRoutine(s);
}

void Engine::StopRoutines(Component* c) {
    for (size_t i = 0; i < m_routines.size(); ++i)
        if (m_routines[i]->owner == c && !m_routines[i]->done) StopRoutine(m_routines[i]);
}

void Engine::StopRoutines(GameObject* go) {
    if (m_routines.empty()) return;
    for (size_t i = 0; i < m_routines.size(); ++i) {
        auto& r = m_routines[i];
        if (!r->done && r->owner && r->owner->gameObject() == go) StopRoutine(r);
    }
}

void Engine::ResumeRoutines() {
    size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        auto s = m_routines[i];
        if (s->done || s->running || s->suspendFrame >= time.frameCount) continue;
        bool ready = false;
        switch (s->wait) {
        case RoutineState::Wait::None:
        case RoutineState::Wait::NextFrame: ready = true; break;
        case RoutineState::Wait::ScaledUntil: ready = time.time >= s->until - 1e-9; break;
        case RoutineState::Wait::UnscaledUntil: ready = time.unscaledTime >= s->until - 1e-9; break;
        case RoutineState::Wait::Predicate: {
            bool ok = false;
            SafeCall(s->owner, "routine condition", [&] { ok = s->predicate(); });
            ready = ok;
            break;
        }
        case RoutineState::Wait::Child: ready = !s->child || s->child->done; break;
        }
        if (ready) {
            s->child.reset();
            s->predicate = nullptr;
            ResumeOne(s);
        }
    }
    std::erase_if(m_routines, [](auto& r) { return r->done; });
}

// --- delayed calls ------------------------------------------------------------------

void Engine::AddDelayedCall(DelayedCall call) {
    call.order = ++m_callOrder;
    m_calls.push_back(std::move(call));
}

void Engine::RunDelayedCalls() {
    if (m_calls.empty()) return;
    for (int guard = 0; guard < 1000; ++guard) {
        // The earliest due call first; ties in the order they were made.
        int best = -1;
        for (size_t i = 0; i < m_calls.size(); ++i) {
            auto& c = m_calls[i];
            if (c.cancelled || !c.target || c.due > time.time + 1e-9) continue;
            if (best < 0 || c.due < m_calls[best].due ||
                (c.due == m_calls[best].due && c.order < m_calls[best].order))
                best = static_cast<int>(i);
        }
        if (best < 0) break;
        DelayedCall call = m_calls[best];
        if (call.repeat > 0) {
            m_calls[best].due += call.repeat;
        } else {
            m_calls[best].cancelled = true;
        }
        SafeCall(call.target.get(), "delayed call", call.fn);
    }
    std::erase_if(m_calls, [](auto& c) { return c.cancelled || !c.target; });
}

int Screen::width() { return Engine::Current().screen.width; }
int Screen::height() { return Engine::Current().screen.height; }
float Screen::dpi() { return Engine::Current().screen.dpi; }

} // namespace pea
