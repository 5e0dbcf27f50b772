/*
 * Pays the clear reward and sells its doubling. Init does the paying, so it must run once per
 * clear; Start only wires the buttons, whose handlers use the reward and texts that Init showed.
 */
#include "game/ui/GameClearPanel.h"

#include "engine/core/Field.h"
#include "engine/ui/Text.h"
#include "game/ui/ResultPanelParts.h"

#include <string>

namespace pea {

PEA_REGISTER(GameClearPanel) {
    t.Field("lastLevelName", &GameClearPanel::lastLevelName);
    t.Field("rewardNum", &GameClearPanel::rewardNum);
    t.Field("doubleRewardBtn", &GameClearPanel::doubleRewardBtn);
    t.Field("tryAgainBtn", &GameClearPanel::tryAgainBtn);
    t.Field("backToMenuBtn", &GameClearPanel::backToMenuBtn);
    t.Field("addCoinBtn", &GameClearPanel::addCoinBtn);
    t.Field("rewardNumText", &GameClearPanel::rewardNumText);
    t.Field("coinText", &GameClearPanel::coinText);
}

void GameClearPanel::Awake() { thisSource = resultpanel::OwnSource(gameObject()); }

void GameClearPanel::Init() {
    PanelBase::Init();
    // Paid on opening, without waiting for a button, so leaving the panel at once still keeps the
    // reward.
    if (GameManager::instance) GameManager::instance->coinNum(GameManager::instance->coinNum() + rewardNum);
    // A doubling in an earlier opening hid this button, so it has to be shown again.
    if (doubleRewardBtn) doubleRewardBtn->gameObject()->SetActive(true);
    if (rewardNumText) rewardNumText->text(std::to_string(rewardNum));
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::通关音效, thisSource.get(), false);
}

void GameClearPanel::Start() {
    resultpanel::WireCoinVideo(addCoinBtn.get());
    WireButton(doubleRewardBtn.get(), [self = Ref<GameClearPanel>(this)] {
        if (!GameManager::instance) return;
        GameManager::instance->OpenVideo([self] {
            // The reward is read when the video pays out, not at the press.
            if (!self || !GameManager::instance) return;
            // Adds the reward a second time rather than twice: with 200, Init paid 200 and this
            // pays 200 more, which matches the 400 shown. Hiding the button afterwards keeps it to
            // one doubling per opening.
            GameManager::instance->coinNum(GameManager::instance->coinNum() + self->rewardNum);
            if (self->rewardNumText) self->rewardNumText->text(std::to_string(2 * self->rewardNum));
            if (self->doubleRewardBtn) self->doubleRewardBtn->gameObject()->SetActive(false);
        });
    });
    resultpanel::WireRetryAndBack(this, tryAgainBtn.get(), backToMenuBtn.get());
}

} // namespace pea
