#include "game/ui/DeathHintPanel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/levels/PeaLevel.h"
#include "game/localization/LocalizationManager.h"
#include "game/player/Player.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/UiButtons.h"

namespace pea {

PEA_REGISTER(DeathHintPanel) {
    t.Field("nowOpenType", &DeathHintPanel::nowOpenType);
    t.Field("hintText", &DeathHintPanel::hintText);
    t.Field("confirmBtn", &DeathHintPanel::confirmBtn);
    t.Field("cancelBtn", &DeathHintPanel::cancelBtn);
    t.Field("cancelText", &DeathHintPanel::cancelText);
}

void DeathHintPanel::Awake() {
    thisSource = gameObject()->AddComponent<AudioSource>();
    thisSource->playOnEnable = false;
}

void DeathHintPanel::Start() {
    WireButton(confirmBtn.get(), [self = Ref<DeathHintPanel>(this)] {
        if (self) self->ConfirmClick();
    });
    WireButton(cancelBtn.get(), [self = Ref<DeathHintPanel>(this)] {
        if (self) self->CancelClick();
    });
}

void DeathHintPanel::OpenDeathHintPanel(DeathHintOpenType type) {
    nowOpenType = type;
    // A death before the HUD is on screen (the loading screen still up) would freeze
    // the game behind a dialog nobody can see or answer: the player gets the plain
    // revive its cancel button gives, at once.
    Transform* hud = transform()->parent();
    if (hud && !hud->gameObject()->activeInHierarchy()) {
        Log::Info("DeathHintPanel: the HUD is not open; the player is revived without the dialog");
        RevivePlayer();
        return;
    }
    gameObject()->SetActive(true);
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::死亡音效, thisSource.get(), false);
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->nowLevel) gm->nowLevel->StopLevelVoice();
    bool lost = type == DeathHintOpenType::关卡失败;
    // The table holds no line breaks, so each two-line message is two keys.
    auto text = [](const char* first, const char* firstZh, const char* second, const char* secondZh) {
        return LocalizationManager::CodeText(first, firstZh) + "\n" +
               LocalizationManager::CodeText(second, secondZh);
    };
    if (hintText)
        hintText->text(
            lost ? text("lost_text_1", "追上豆豆挑战失败！", "lost_text_2", "点击重新挑战？")
                 : text("death_text_1", "挑战失败！", "death_text_2", "是否重新挑战并激活无限跳跃？"));
    if (confirmBtn) confirmBtn->gameObject()->SetActive(!lost);
    if (cancelText)
        cancelText->text(lost ? LocalizationManager::CodeText("hint_confirm", "确定")
                              : LocalizationManager::CodeText("death_cancel", "取消"));
    if (gm) gm->ChangeState(5);
    Time::timeScale(0);
}

void DeathHintPanel::CloseDeathHintPanel() {
    if (AudioManager::instance) AudioManager::instance->StopSound(thisSource.get());
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->nowLevel) gm->nowLevel->ReStartLevelVoice();
    gameObject()->SetActive(false);
    Time::timeScale(1);
    // Keys let go while the game stood still must not steer the revived bean.
    if (PanelManager::instance && PanelManager::instance->controllerPanel)
        PanelManager::instance->controllerPanel->RefreshInput();
}

void DeathHintPanel::ConfirmClick() {
    if (nowOpenType != DeathHintOpenType::角色死亡) return;
    if (!GameManager::instance) return;
    // The dialog closes only inside this callback, so time stays at scale 0 until the video pays
    // out. Manager, player and level are looked up again there instead of being kept from the
    // press.
    GameManager::instance->OpenVideo([self = Ref<DeathHintPanel>(this)] {
        GameManager* gm = GameManager::instance.get();
        Player* player = gm ? gm->m_Player.get() : nullptr;
        LevelBase* level = gm ? gm->nowLevel.get() : nullptr;
        if (player) {
            // The buff is given before the revive. On PeaMap the player comes back on the map in
            // play, whereas cancelling a death there leads to MainMap.
            player->InfiJumpBuffOn(15.0f);
            if (level && level->thisType == LevelType::PeaMap)
                player->Revive(level->FindPeaLevel()->nowMap());
            else player->Revive();
        }
        if (self) self->CloseDeathHintPanel();
    });
}

void DeathHintPanel::CancelClick() {
    RevivePlayer();
    // Closing comes last and always happens, so the game never stays frozen.
    CloseDeathHintPanel();
}

void DeathHintPanel::RevivePlayer() {
    GameManager* gm = GameManager::instance.get();
    Player* player = gm ? gm->m_Player.get() : nullptr;
    LevelBase* level = gm ? gm->nowLevel.get() : nullptr;
    if (!player) return;
    if (nowOpenType == DeathHintOpenType::关卡失败) player->Revive();
    else if (level && level->thisType == LevelType::PeaMap) player->Revive(MapType::MainMap);
    else player->TeleportToOriginal();
}

} // namespace pea
