/*
 * Shows the failure result: Init activates the panel and plays its sound, while Start wires the
 * coin video, retry and back buttons through the helpers shared with the clear panel. Unlike that
 * panel, it pays nothing on opening.
 */
#include "game/ui/GameOverPanel.h"

#include "engine/core/Field.h"
#include "engine/ui/Text.h"
#include "game/ui/ResultPanelParts.h"

namespace pea {

PEA_REGISTER(GameOverPanel) {
    t.Field("lastLevelName", &GameOverPanel::lastLevelName);
    t.Field("tryAgainBtn", &GameOverPanel::tryAgainBtn);
    t.Field("backToMenuBtn", &GameOverPanel::backToMenuBtn);
    t.Field("addCoinBtn", &GameOverPanel::addCoinBtn);
    t.Field("coinText", &GameOverPanel::coinText);
}

void GameOverPanel::Awake() { thisSource = resultpanel::OwnSource(gameObject()); }

void GameOverPanel::Init() {
    // The base call activates the object first, since the sound plays through a source belonging
    // to it.
    PanelBase::Init();
    // The failure panel plays the level-end sound too, not the death sound.
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::通关音效, thisSource.get(), false);
}

void GameOverPanel::Start() {
    resultpanel::WireCoinVideo(addCoinBtn.get());
    resultpanel::WireRetryAndBack(this, tryAgainBtn.get(), backToMenuBtn.get());
}

} // namespace pea
