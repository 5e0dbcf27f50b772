/*
 * Reaches the HUD through PanelManager and the player through GameManager on behalf of level code.
 * Each call looks its object up afresh and keeps no pointer, so nothing here goes stale when a
 * scene changes. If a link in the chain is null, the call does nothing and reports nothing.
 */
#include "game/levels/LevelHud.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/PanelManager.h"

namespace pea {

namespace {
ControllerPanel* Hud() {
    PanelManager* pm = PanelManager::instance.get();
    return pm ? pm->controllerPanel.get() : nullptr;
}
Player* ThePlayer() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->m_Player.get() : nullptr;
}
// Takes a pointer to member rather than a label, because the label can only be read once the panel
// is known to exist. The label itself may also be unset, hence the second test.
void SetText(Ref<Text> ControllerPanel::*label, const std::string& text) {
    ControllerPanel* hud = Hud();
    if (hud && hud->*label) (hud->*label)->text(text);
}
} // namespace

void LevelHud::ScoreText(const std::string& text) { SetText(&ControllerPanel::peaNowScoreText, text); }
void LevelHud::FullScoreText(const std::string& text) { SetText(&ControllerPanel::peaFullScoreText, text); }
void LevelHud::CountDownText(const std::string& text) { SetText(&ControllerPanel::countDownText, text); }

// Switches off the whole object; a later CountDownText call changes the text but does not switch
// it on again.
void LevelHud::HideCountDown() {
    ControllerPanel* hud = Hud();
    if (hud && hud->countDownText) hud->countDownText->gameObject()->SetActive(false);
}

void LevelHud::TryToOpenHintPanel(HintType type) {
    if (ControllerPanel* hud = Hud()) hud->TryToOpenHintPanel(type);
}

void LevelHud::OpenLockHintPanel() {
    if (ControllerPanel* hud = Hud()) hud->OpenLockHintPanel();
}

// A null target drops the teleport just as a missing player does.
void LevelHud::TeleportPlayer(Transform* target) {
    Player* player = ThePlayer();
    if (player && target) player->TeleportToTarget(target);
}

void LevelHud::InfiJumpBuffOn(float seconds) {
    if (Player* player = ThePlayer()) player->InfiJumpBuffOn(seconds);
}

} // namespace pea
