// The engine's own polled trace sources: the active scene and the time scale.
#include "engine/core/Engine.h"
#include "engine/script/Trace.h"

namespace pea {

namespace {

// Loads, activations and unloads are written by the scene system as they happen; the
// active scene is looked at here.
Trace::Poll SceneSource() {
    return [active = 0]() mutable {
        Engine& e = Engine::Current();
        if (e.Scenes().empty()) return; // asking for the active scene would make one
        Scene& s = e.ActiveScene();
        if (s.handle() == active) return;
        active = s.handle();
        Trace::Emit("scene.active", {{"scene", s.name()}});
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
