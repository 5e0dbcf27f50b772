// The game's polled trace sources: panels and dialogs, hints, the level's score
// and countdown, coins, the player's state and the two sticks.
#include "engine/core/Engine.h"
#include "engine/script/Trace.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/levels/PeaLevelBase.h"
#include "game/player/Joystick.h"
#include "game/player/LookJoystick.h"
#include "game/player/Player.h"
#include "game/ui/ClickRewardPanel.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/DeathHintPanel.h"
#include "game/ui/GameHintPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/SettingPanel.h"

namespace pea {

namespace {

// The HUD, or null while there is no PanelManager or it has no controllerPanel. The sources ask
// again on each poll and keep no pointer to it between polls.
ControllerPanel* Hud() {
    PanelManager* pm = PanelManager::instance.get();
    return pm ? pm->controllerPanel.get() : nullptr;
}

bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }

nlohmann::ordered_json Pair(Vector2 v) { return nlohmann::ordered_json::array({v.x, v.y}); }

// A component found by scanning the loaded scenes, kept until it is destroyed.
template <class T> struct Found {
    Ref<T> ref;
    // Searches only while `ref` is empty, so an object once found costs no further scan; as long
    // as none exists, each call scans again.
    T* Get() {
        if (!ref) ref = Ref<T>(FindObjectOfType<T>(true));
        return ref.get();
    }
};

// The returned closure owns `seen`, which carries the last reported values from poll to poll, so
// events go out for differences only. Panels are one current value, while dialogs are separate
// flags and several can be open at once.
Trace::Poll PanelSource() {
    struct Seen {
        TraceWatch<PanelType> panel;
        std::map<std::string, bool> dialogs;
        Found<ClickRewardPanel> reward;
    };
    return [seen = Seen{}]() mutable {
        if (PanelManager* pm = PanelManager::instance.get()) {
            // Has to be read before Changed replaces `last`. On the first poll there is no last
            // value, so 无 stands in and no close is emitted.
            PanelType before = seen.panel.last.value_or(PanelType::无);
            if (seen.panel.Changed(pm->nowOpenPanel)) {
                // Going from panel A to panel B emits panel.close for A, then panel.open for B;
                // going from 无 to A emits the open alone.
                if (before != PanelType::无) Trace::Emit("panel.close", {{"panel", EnumName(before)}});
                if (pm->nowOpenPanel != PanelType::无)
                    Trace::Emit("panel.open", {{"panel", EnumName(pm->nowOpenPanel)}});
            }
        }
        ControllerPanel* hud = Hud();
        auto dialog = [&](const char* name, bool shown) {
            // A name not seen before starts as false, so a dialog closed on the first poll emits
            // nothing and one already open emits dialog.open.
            bool& was = seen.dialogs[name];
            if (shown == was) return;
            was = shown;
            Trace::Emit(shown ? "dialog.open" : "dialog.close", {{"dialog", name}});
        };
        // A missing HUD counts as closed, so a dialog that was open when the HUD went away still
        // gets its dialog.close.
        dialog("SettingPanel", hud && Shown(hud->settingPanel.get()));
        dialog("GameHintPanel", hud && Shown(hud->hintPanel.get()));
        dialog("DeathHintPanel", hud && Shown(hud->deathHintPanel.get()));
        dialog("LockHintPanel", hud && hud->LockHintPanel && hud->LockHintPanel->activeInHierarchy());
        dialog("ClickRewardPanel", Shown(seen.reward.Get()));
    };
}
PEA_TRACE_SOURCE(PanelSource);

Trace::Poll HintSource() {
    return [watch = TraceWatch<std::pair<HintType, std::string>>{}]() mutable {
        ControllerPanel* hud = Hud();
        GameHintPanel* hint = hud ? hud->hintPanel.get() : nullptr;
        if (!Shown(hint) || !hint->hintText) {
            watch.last.reset(); // the same hint shown again is a new showing
            return;
        }
        // The kind the level asked for: several hints share one text.
        const std::string& text = hint->hintText->text();
        if (!watch.Changed({hint->shownHint(), text})) return;
        Trace::Emit("hint", {{"hint", EnumName(hint->shownHint())}, {"text", text}});
    };
}
PEA_TRACE_SOURCE(HintSource);

// Each value has its own watch, so a change in the score emits no coin event. While a source
// object is absent its watch keeps the old value: a score of 3 before the gap and 3 after it emits
// nothing.
Trace::Poll LevelSource() {
    struct Seen {
        Found<PeaLevelBase> level;
        TraceWatch<int> score, full, coins;
        TraceWatch<std::string> countdown;
    };
    return [seen = Seen{}]() mutable {
        if (PeaLevelBase* level = seen.level.Get()) {
            if (seen.score.Changed(level->levelScore()))
                Trace::Emit("score", {{"score", level->levelScore()}});
            if (seen.full.Changed(level->fullScoreNum()))
                Trace::Emit("score.full", {{"fullScore", level->fullScoreNum()}});
        }
        ControllerPanel* hud = Hud();
        if (hud && hud->countDownText) {
            // The displayed string is compared, so an event follows a change of the label and not
            // each change of the time behind it.
            const std::string& text = hud->countDownText->text();
            if (seen.countdown.Changed(text)) Trace::Emit("countdown", {{"text", text}});
        }
        if (GameManager* gm = GameManager::instance.get())
            if (seen.coins.Changed(gm->coinNum())) Trace::Emit("coins", {{"coins", gm->coinNum()}});
    };
}
PEA_TRACE_SOURCE(LevelSource);

// The state comes from a Player found in the scenes and the sticks from the HUD, so the state is
// still traced while there is no HUD.
Trace::Poll PlayerSource() {
    struct Seen {
        Found<Player> player;
        TraceWatch<PlayerState> state;
        TraceWatch<Vector2> stick, look;
    };
    return [seen = Seen{}]() mutable {
        if (Player* p = seen.player.Get())
            if (seen.state.Changed(p->nowState))
                Trace::Emit("player.state", {{"state", EnumName(p->nowState)}});
        ControllerPanel* hud = Hud();
        // The stick watches keep their last values here; losing the HUD does not emit a return to
        // centre.
        if (!hud) return;
        if (Joystick* j = hud->moveJoystick.get())
            if (seen.stick.Changed(j->Direction())) Trace::Emit("stick", {{"value", Pair(j->Direction())}});
        if (LookJoystick* l = hud->rotJoystick.get())
            if (seen.look.Changed(l->Direction())) Trace::Emit("lookpad", {{"value", Pair(l->Direction())}});
    };
}
PEA_TRACE_SOURCE(PlayerSource);

} // namespace

} // namespace pea
