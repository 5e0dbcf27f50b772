// The engine's own polled trace sources: the active scene, the time scale, the pause, the
// input scheme and the keyboard and gamepad focus.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/script/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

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

// The frame loop's pause, with what holds it: the settings dialog over a level ("menu"), a
// lost focus or a minimised window ("window"), or both.
Trace::Poll PauseSource() {
    return [watch = TraceWatch<int>{0}]() mutable {
        const TimeState& t = Engine::Current().time;
        int why = (t.menuPaused ? 1 : 0) | (t.windowPaused ? 2 : 0);
        if (!watch.Changed(why)) return;
        static const char* const kReasons[] = {nullptr, "menu", "window", "menu+window"};
        Trace::Emit("pause",
                    {{"paused", why != 0},
                     {"reason", why ? nlohmann::ordered_json(kReasons[why]) : nlohmann::ordered_json()}});
    };
}
PEA_TRACE_SOURCE(PauseSource);

// The kind of device the player used last (what the HUD draws controls for).
Trace::Poll SchemeSource() {
    return [watch = TraceWatch<InputScheme>{}]() mutable {
        InputScheme now = Engine::Current().controls.scheme;
        if (watch.Changed(now)) Trace::Emit("input.scheme", {{"scheme", SchemeName(now)}});
    };
}
PEA_TRACE_SOURCE(SchemeSource);

// The button the keys and the pad would press, by its object's name; null when
// there is none (no key or pad used yet, a pointer pressed, the level is played).
Trace::Poll FocusSource() {
    return [watch = TraceWatch<std::string>{std::string()}]() mutable { // no focus to begin with
        UISystem* ui = Engine::Current().FindSystem<UISystem>();
        if (!ui) return;
        Button* b = ui->focus.enabled ? ui->focus.focused() : nullptr;
        // One hidden or covered since the navigator last looked is dropped by it before
        // any key can press it, so it is not the focus any more.
        if (b && (!b->isActiveAndEnabled() || !b->interactable())) b = nullptr;
        if (b) {
            Graphic* hit = ui->Raycast(FocusNavigator::ScreenCentre(b));
            if (!hit || hit->GetComponentInParent<Button>() != b) b = nullptr;
        }
        std::string name = b ? b->gameObject()->name() : std::string();
        if (!watch.Changed(name)) return;
        Trace::Emit("focus", {{"button", b ? nlohmann::ordered_json(name) : nlohmann::ordered_json()}});
    };
}
PEA_TRACE_SOURCE(FocusSource);

} // namespace

} // namespace pea
