#include "game/levels/LevelHud.h"

#include "engine/core/Transform.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"
#include "game/ui/PanelManager.h"
#include "game/ui/Panels.h"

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
} // namespace

void LevelHud::ScoreText(const std::string&) {}
void LevelHud::FullScoreText(const std::string&) {}
void LevelHud::CountDownText(const std::string&) {}
void LevelHud::HideCountDown() {}
void LevelHud::TryToOpenHintPanel(HintType) { (void)Hud(); }
void LevelHud::OpenLockHintPanel() {}

void LevelHud::TeleportPlayer(Transform* target) {
    Player* player = ThePlayer();
    if (!player || !target) return;
    player->transform()->position(target->position());
    player->transform()->rotation(target->rotation());
}

void LevelHud::InfiJumpBuffOn(float) {}

} // namespace pea
