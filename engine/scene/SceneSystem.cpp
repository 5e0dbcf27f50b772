#include "engine/scene/SceneSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/StartOrder.h"
#include "engine/script/Trace.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <filesystem>
#include <future>

namespace pea {

namespace {

struct Parsed {
    std::shared_ptr<SceneSource> source;
    std::unique_ptr<PrefabSources> prefabs;
};

// Worker side of a background load: file reads and JSON parsing only, no engine state.
Parsed Parse(const std::string& path, const std::string& display, std::unique_ptr<PrefabSources> prefabs) {
    Parsed p{SceneSource::FromFile(path, display), std::move(prefabs)};
    if (p.source->ok()) p.prefabs->Preload(*p.source);
    return p;
}

#ifdef __EMSCRIPTEN__
// The page has one thread: a load is parsed where the frame that asked for it ends.
constexpr std::launch kParseOn = std::launch::deferred;
constexpr bool kOneThread = true;
#else
constexpr std::launch kParseOn = std::launch::async;
constexpr bool kOneThread = false;
#endif

} // namespace

// One request on its way. The parsing future is valid only for a background load whose result has
// not been taken, and scene stays null until Build succeeds, which is how Advance tells the stages
// apart.
struct SceneSystem::Load {
    std::string name;
    std::string path;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool immediate = false; // LoadScene: never held
    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
    std::future<Parsed> parsing;
    std::unique_ptr<Scene> scene; // built and dormant, waiting to activate
    LoadResult result;
};

SceneSystem::SceneSystem() : waitForWorkers(Engine::Current().config().headless || kOneThread) {
    Engine::Current().SetStartOrder(StartOrder::Project());
}

SceneSystem::~SceneSystem() {
    // Loads still queued own dormant objects and templates that were not handed to the engine, so
    // they are destroyed here, once the worker has ended.
    for (auto& l : m_loads) {
        if (l->parsing.valid()) l->parsing.wait();
        if (l->scene) SceneLoader::DestroyAll(*l->scene);
        if (l->result.templates) SceneLoader::DestroyAll(*l->result.templates);
    }
    for (auto& [handle, t] : m_templates) SceneLoader::DestroyAll(*t);
}

std::string SceneSystem::ScenePath(const std::string& name) {
    return Resources::AssetsRoot() + "/scenes/" + name + ".json";
}

// A failed operation also counts as done with progress 1, so code polling it does not wait for
// ever; the error text tells it from a success.
void SceneSystem::Fail(AsyncOperation& op, const std::string& message) {
    Log::Error(message);
    op.m_error = message;
    op.m_progress = 1;
    op.m_done = true;
}

bool SceneSystem::Locate(const std::string& name, std::string& path, std::shared_ptr<AsyncOperation>& op) {
    // Made before the checks, so the caller has an operation to return even when the name is
    // refused.
    op = std::make_shared<AsyncOperation>();
    if (!Resources::IsSafePath(name)) {
        Fail(*op, "LoadScene: refused scene name \"" + name + "\" (it must stay inside the scenes folder)");
        return false;
    }
    path = ScenePath(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Fail(*op, "LoadScene: no scene \"" + name + "\" (" + DisplayPath(path) + ")");
        return false;
    }
    return true;
}

bool SceneSystem::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto load = std::make_unique<Load>();
    if (!Locate(name, load->path, load->op)) return false;
    load->name = name;
    load->mode = mode;
    load->immediate = true;
    // Never under a running hook: a replaced scene's objects would vanish beneath it.
    if (Engine::Current().inFrame() || m_activating > 0) {
        m_loads.push_back(std::move(load));
        return true;
    }
    // There is no future here, so Build parses on this thread, and an immediate load ignores the
    // activation hold: this one call finishes it. A queued load above returns true knowing only
    // that the file exists; a later failure shows in the log.
    Advance(*load);
    return load->op->error().empty();
}

std::shared_ptr<AsyncOperation> SceneSystem::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto load = std::make_unique<Load>();
    if (!Locate(name, load->path, load->op)) return load->op;
    load->name = name;
    load->mode = mode;
    // Paths that name the assets folder are worked out here: the worker reads no globals.
    auto prefabs = std::make_unique<PrefabSources>();
    load->parsing = std::async(kParseOn, Parse, load->path, DisplayPath(load->path), std::move(prefabs));
    auto op = load->op;
    m_loads.push_back(std::move(load));
    return op;
}

std::shared_ptr<AsyncOperation> SceneSystem::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    Scene* s = Engine::Current().FindScene(name);
    if (!s) {
        Fail(*op, "UnloadSceneAsync: no loaded scene is named \"" + name + "\"");
        return op;
    }
    // Cleared at once so the scene drops out of the loaded list, though its objects live until
    // EndFrame. The handle is queued rather than the pointer because the scene may be destroyed by
    // other means first.
    s->isLoaded = false;
    m_unloads.push_back({s->handle(), op});
    return op;
}

void SceneSystem::EndFrame() {
    RunUnloads();
    // Index loop: a scene waking here may ask for more loads.
    for (size_t i = 0; i < m_loads.size();) {
        if (Advance(*m_loads[i])) m_loads.erase(m_loads.begin() + static_cast<long>(i));
        else ++i;
    }
    if (!m_templates.empty()) {
        // Scenes destroyed without the scene manager (by the engine itself) leave templates behind.
        // Looked at every frame: the scene list is kept, so that allocates nothing.
        std::vector<int> gone;
        Engine::Current().Scenes(m_scenes);
        for (auto& [handle, t] : m_templates)
            if (std::none_of(m_scenes.begin(), m_scenes.end(),
                             [h = handle](Scene* s) { return s->handle() == h; }))
                gone.push_back(handle);
        for (int h : gone) DropTemplates(h);
    }
}

void SceneSystem::RunUnloads() {
    // Takes the list away first, so an unload requested while these run lands in the emptied
    // m_unloads and waits for the next EndFrame.
    auto unloads = std::move(m_unloads);
    m_unloads.clear();
    for (auto& u : unloads) {
        for (Scene* s : Engine::Current().Scenes())
            if (s->handle() == u.handle) {
                DestroyLoaded(*s);
                break;
            }
        // Reached even when no scene has that handle any more: already gone counts as unloaded.
        u.op->m_progress = 1;
        u.op->m_done = true;
    }
}

// True when the load is finished, one way or the other.
bool SceneSystem::Advance(Load& load) {
    // A load held after building skips this block on later frames and only has its activation flag
    // checked again.
    if (!load.scene) {
        if (load.parsing.valid() && !waitForWorkers &&
            load.parsing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            load.op->m_progress = 0.1f;
            return false;
        }
        // A failed build is finished too: true makes EndFrame drop it from the queue.
        if (!Build(load)) return true;
    }
    if (!load.immediate && !load.op->allowSceneActivation()) return false;
    Activate(load);
    return true;
}

bool SceneSystem::Build(Load& load) {
    Parsed p;
    // get() rethrows anything the worker threw and leaves the future invalid, so it can be taken
    // only once.
    if (load.parsing.valid()) p = load.parsing.get();
    else p = Parse(load.path, DisplayPath(load.path), std::make_unique<PrefabSources>());
    load.scene = Engine::Current().NewScene(load.name);
    load.result = SceneLoader::Build(*p.source, *load.scene, *p.prefabs);
    // No loaded scene has been touched yet, so a failed load leaves the current ones running.
    if (!load.result.ok) {
        load.scene.reset();
        size_t n = load.result.errors.size();
        Fail(*load.op, "scene \"" + load.name + "\" did not load: " + std::to_string(n) +
                           (n == 1 ? " error" : " errors"));
        return false;
    }
    load.op->m_progress = 0.9f;
    Trace::Emit("scene.loaded", {{"scene", load.name}});
    return true;
}

void SceneSystem::Activate(Load& load) {
    Engine& e = Engine::Current();
    if (load.mode == LoadSceneMode::Single) {
        // A copy, because the engine's own list shrinks as scenes are destroyed.
        auto scenes = e.Scenes();
        for (Scene* s : scenes) DestroyLoaded(*s);
    }
    Scene& s = e.AddScene(std::move(load.scene));
    Trace::Emit("scene.activated", {{"scene", s.name()}});
    // Templates and the active scene are set before the objects wake, so an Awake that clones a
    // template or asks for the active scene finds the new one.
    if (load.result.templates) m_templates[s.handle()] = std::move(load.result.templates);
    if (load.mode == LoadSceneMode::Single) e.SetActiveScene(s);
    // While this is above zero LoadScene queues its request, so an Awake that loads another scene
    // does not destroy the one being woken.
    ++m_activating;
    e.ActivateLoaded(load.result.roots);
    --m_activating;
    load.op->m_progress = 1;
    load.op->m_done = true;
#ifdef __GLIBC__
    // Parsing and building a level leaves free memory scattered through the heap (the scene
    // file's JSON, the scene left behind); give its whole pages back once, now, rather than
    // keep them resident for the rest of the level.
    malloc_trim(0);
#endif
}

void SceneSystem::DestroyLoaded(Scene& s) {
    // Read before the scene is destroyed, as s cannot be used afterwards.
    int handle = s.handle();
    Trace::Emit("scene.unloaded", {{"scene", s.name()}});
    Engine::Current().DestroyScene(s);
    DropTemplates(handle);
}

void SceneSystem::DropTemplates(int handle) {
    auto it = m_templates.find(handle);
    if (it == m_templates.end()) return;
    // Taken out of the map before its objects are destroyed, so no iterator into m_templates is in
    // use while they go.
    std::unique_ptr<Scene> t = std::move(it->second);
    m_templates.erase(it);
    SceneLoader::DestroyAll(*t);
}

} // namespace pea
