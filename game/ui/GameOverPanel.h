#pragma once
// GameOverPanel: shown after a failed level: a coin video, a retry of the level
// just played and a way back to the main menu.
#include "game/core/SceneName.h"
#include "game/ui/PanelBase.h"

namespace pea {

class AudioSource;
class Button;
class Text;

class GameOverPanel : public PanelBase {
    PEA_COMPONENT(GameOverPanel, PanelBase)

    /// The level just played; written by the level before the panel opens.
    SceneName lastLevelName = SceneName::无;
    Ref<Button> tryAgainBtn;
    Ref<Button> backToMenuBtn;
    Ref<Button> addCoinBtn;
    /// The coin total; the game manager rewrites it.
    Ref<Text> coinText;
    /// The panel's own source (the one on its object, or one added on creation).
    Ref<AudioSource> thisSource;

    void Init() override;
    void Awake() override;
    void Start() override;
};

} // namespace pea
