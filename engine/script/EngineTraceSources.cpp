// The engine's own polled trace sources: scenes and the time scale.
#include "engine/core/Engine.h"
#include "engine/script/Trace.h"

#include <map>

namespace pea {

namespace {

Trace::Poll SceneSource() {
    struct Seen {
        std::map<int, std::string> loaded; // by handle, so two scenes of one name stay apart
        int active = 0;
    };
    return [seen = Seen{}]() mutable {
        Engine& e = Engine::Current();
        std::map<int, std::string> now;
        for (Scene* s : e.Scenes()) now[s->handle()] = s->name();
        for (auto& [h, name] : seen.loaded)
            if (!now.count(h)) Trace::Emit("scene.unloaded", {{"scene", name}});
        for (auto& [h, name] : now)
            if (!seen.loaded.count(h)) Trace::Emit("scene.loaded", {{"scene", name}});
        seen.loaded = std::move(now);
        if (seen.loaded.empty()) return; // asking for the active scene would make one
        Scene& active = e.ActiveScene();
        if (active.handle() != seen.active && seen.loaded.count(active.handle())) {
            seen.active = active.handle();
            Trace::Emit("scene.active", {{"scene", active.name()}});
        }
    };
}
PEA_TRACE_SOURCE(SceneSource);

Trace::Poll TimeScaleSource() {
    return [watch = TraceWatch<float>{}]() mutable {
        float scale = Engine::Current().time.timeScale;
        if (watch.Changed(scale)) Trace::Emit("time.scale", {{"scale", scale}});
    };
}
PEA_TRACE_SOURCE(TimeScaleSource);

} // namespace

} // namespace pea
