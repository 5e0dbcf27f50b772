#pragma once
// What the two result panels share: their own sound source, the coin video and
// the retry and back-to-menu buttons.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/ui/PanelManager.h"
#include "game/ui/UiButtons.h"

namespace pea::resultpanel {

/// The source already on the panel's object, or a new one; it neither loops nor plays by itself.
inline AudioSource* OwnSource(GameObject* go) {
    auto* source = go->GetComponent<AudioSource>();
    if (!source) source = go->AddComponent<AudioSource>();
    source->loop = false;
    source->playOnEnable = false;
    return source;
}

/// 500 coins for a video; the total is read when the video succeeds.
inline void WireCoinVideo(Button* button) {
    WireButton(button, [] {
        if (!GameManager::instance) return;
        GameManager::instance->OpenVideo([] {
            if (GameManager::instance) GameManager::instance->coinNum(GameManager::instance->coinNum() + 500);
        });
    });
}

/// Retry loads the level the panel recorded, read at the press.
template <class Panel> void WireRetryAndBack(Panel* panel, Button* tryAgain, Button* back) {
    WireButton(tryAgain, [self = Ref<Panel>(panel)] {
        if (self && GameManager::instance) GameManager::instance->LoadLevel(self->lastLevelName);
    });
    WireButton(back, [] {
        if (PanelManager::instance) PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
    });
}

} // namespace pea::resultpanel
