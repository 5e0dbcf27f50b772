#pragma once
// GameClearPanel: shown after a clear. Each opening pays the level reward once
// and offers to double it for a video; also a coin video, a retry of the level
// just played and a way back to the main menu.
#include "game/core/SceneName.h"
#include "game/ui/PanelBase.h"

#include <cstdint>

namespace pea {

class AudioSource;
class Button;
class Text;

class GameClearPanel : public PanelBase {
    PEA_COMPONENT(GameClearPanel, PanelBase)

    /// The level just played; written by the level before the panel opens.
    SceneName lastLevelName = SceneName::无;
    int32_t rewardNum = 200;
    Ref<Button> doubleRewardBtn;
    Ref<Button> tryAgainBtn;
    Ref<Button> backToMenuBtn;
    Ref<Button> addCoinBtn;
    Ref<Text> rewardNumText;
    /// The coin total; the game manager rewrites it.
    Ref<Text> coinText;
    /// The panel's own source (the one on its object, or one added on creation).
    Ref<AudioSource> thisSource;

    void Init() override;
    void Awake() override;
    void Start() override;
};

} // namespace pea
