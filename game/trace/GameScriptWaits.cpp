// What a script can wait for in the game: a panel or dialog being open, the
// player reaching a state.
#include "engine/core/Engine.h"
#include "engine/script/ScriptWaits.h"
#include "game/player/Player.h"
#include "game/ui/ClickRewardPanel.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/DeathHintPanel.h"
#include "game/ui/GameHintPanel.h"
#include "game/ui/MainMenuPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/SettingPanel.h"

namespace pea {

namespace {

// Names accepted besides the PanelType values. The error text in CheckPanel repeats them and
// PanelOpen tests each by name, so a new dialog has to be added in all three places.
const char* const kDialogs[] = {"SettingPanel", "GameHintPanel", "DeathHintPanel", "LockHintPanel",
                                "ClickRewardPanel"};

// Joins the entry names with commas, leaving out 无, and puts `extra` last: entries 无, A, B with
// extra "C" give "A, B, C".
std::string Names(auto entries, const char* extra) {
    std::string out;
    for (auto& e : entries)
        if (e.name != "无") out += (out.empty() ? "" : ", ") + e.name;
    return extra ? out + ", " + extra : out;
}

// An empty result accepts the name; otherwise the text is the error, with the valid names listed.
// 无 parses as a PanelType but is refused, as it means that no panel is open.
std::string CheckPanel(const std::string& name) {
    if (auto t = EnumParse<PanelType>(name); t && *t != PanelType::无) return {};
    for (const char* d : kDialogs)
        if (name == d) return {};
    return "unknown panel \"" + name + "\" (" +
           Names(EnumInfo<PanelType>().entries,
                 "SettingPanel, GameHintPanel, DeathHintPanel, LockHintPanel, ClickRewardPanel") +
           ")";
}

bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }

// PanelType names come first and are compared with the one panel the manager has open. Only a name
// that fails to parse is looked up among the dialogs, which count as open while their object is
// active in the hierarchy.
bool PanelOpen(const std::string& name) {
    PanelManager* pm = PanelManager::instance.get();
    if (auto t = EnumParse<PanelType>(name)) return pm && pm->nowOpenPanel == *t;
    ControllerPanel* hud = pm ? pm->controllerPanel.get() : nullptr;
    // Found by a search of the scenes, so this answer needs neither the manager nor the HUD.
    if (name == "ClickRewardPanel") return Shown(FindObjectOfType<ClickRewardPanel>());
    // The main menu has a settings dialog of its own.
    MainMenuPanel* menu = pm ? pm->mainMenuPanel.get() : nullptr;
    // A closed menu dialog falls through, so the HUD's own SettingPanel is still tested.
    if (name == "SettingPanel" && menu && Shown(menu->settingPanel.get())) return true;
    if (!hud) return false;
    if (name == "SettingPanel") return Shown(hud->settingPanel.get());
    if (name == "GameHintPanel") return Shown(hud->hintPanel.get());
    if (name == "DeathHintPanel") return Shown(hud->deathHintPanel.get());
    if (name == "LockHintPanel") return hud->LockHintPanel && hud->LockHintPanel->activeInHierarchy();
    return false;
}

std::string CheckState(const std::string& name) {
    if (EnumParse<PlayerState>(name)) return {};
    return "unknown player state \"" + name + "\" (" + Names(EnumInfo<PlayerState>().entries, nullptr) + ")";
}

// True when at least one Player is in the state. A name that doesn't parse leaves `state` empty,
// which equals no player's state, so the result is false.
bool StateReached(const std::string& name) {
    auto state = EnumParse<PlayerState>(name);
    for (Player* p : FindObjectsOfType<Player>())
        if (p->nowState == state) return true;
    return false;
}

} // namespace

PEA_SCRIPT_WAIT("panel", CheckPanel, PanelOpen);
PEA_SCRIPT_WAIT("state", CheckState, StateReached);

} // namespace pea
