#pragma once
// The panels and dialogs as far as the game core reaches into them: the coin
// labels, the recorded level of the result panels, the settings dialogs' switch
// buttons, the hint marks and the loading screen's entry point. Their screens'
// own behaviour lives with each panel.
#include "engine/core/Component.h"
#include "game/core/SceneName.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/PanelBase.h"

#include <map>
#include <memory>

namespace pea {

class Button;
class Joystick;
class Sprite;
class Text;

/// The first-time hints of a level run.
enum class HintType {
    开始引导 = 0,
    解锁水立方,
    解锁挖矿,
    解锁硬核闯关,
    解锁隐藏地图,
    独木桥提示,
    水立方提示,
    挖矿提示,
    硬核闯关提示,
    隐藏地图提示,
    通关提示
};
PEA_ENUM(HintType, 开始引导, 解锁水立方, 解锁挖矿, 解锁硬核闯关, 解锁隐藏地图, 独木桥提示, 水立方提示,
         挖矿提示, 硬核闯关提示, 隐藏地图提示, 通关提示)

/// The settings dialog (one in the main menu, one in the HUD).
class SettingPanel : public Component {
    PEA_COMPONENT(SettingPanel, Component)
    Ref<Button> closeSettingBtn;
    Ref<Button> voiceSwtichBtn;
    Ref<Text> voiceSwtichText;
    Ref<Button> soundSwtichBtn;
    Ref<Text> soundSwtichText;
    std::shared_ptr<Sprite> swtichDefaultSprite;
    std::shared_ptr<Sprite> swtichSelectSprite;

    /// The music switch's picture and label ("开" on, "关" off).
    void UpdateVoiceBtn(bool on);
    void UpdateSoundBtn(bool on);
};

/// The first-time hint dialog of the HUD.
class GameHintPanel : public Component {
    PEA_COMPONENT(GameHintPanel, Component)
    std::map<HintType, bool> hintMarkDic;
    /// Every hint may show once more: called each time a level starts.
    void InitHintMark();
};

class MainMenuPanel : public PanelBase {
    PEA_COMPONENT(MainMenuPanel, PanelBase)
    Ref<Text> coinText;
    Ref<SettingPanel> settingPanel;
};

/// Why the death dialog opens.
enum class DeathHintOpenType { 角色死亡 = 0, 关卡失败 };
PEA_ENUM(DeathHintOpenType, 角色死亡, 关卡失败)

/// The death dialog of the HUD.
class DeathHintPanel : public Component {
    PEA_COMPONENT(DeathHintPanel, Component)
    DeathHintOpenType nowOpenType = DeathHintOpenType::角色死亡;
    /// Remembers why and shows the dialog.
    void OpenDeathHintPanel(DeathHintOpenType type);
};

/// The in-game HUD.
class ControllerPanel : public PanelBase {
    PEA_COMPONENT(ControllerPanel, PanelBase)
    Ref<SettingPanel> settingPanel;
    Ref<GameHintPanel> hintPanel;
    /// The movement stick in use; the player reads its direction and whether it is held.
    Ref<Joystick> moveJoystick;
    /// Its parent object is the infinite-jump badge, shown and hidden as a whole.
    Ref<Text> infinityJumpTimeText;
    Ref<DeathHintPanel> deathHintPanel;
    /// The current move speed, for tuning.
    Ref<Text> testText;

    /// Shows or hides the infinite-jump badge.
    void InfinityJumpUISwtich(bool on);
    /// "剩余时间\n" and the seconds left, rounded up, then "s".
    void UpdateInifinityJumpTime(float residue);
};

class GameOverPanel : public PanelBase {
    PEA_COMPONENT(GameOverPanel, PanelBase)
    SceneName lastLevelName = SceneName::无;
    Ref<Text> coinText;
};

class GameClearPanel : public PanelBase {
    PEA_COMPONENT(GameClearPanel, PanelBase)
    SceneName lastLevelName = SceneName::无;
    Ref<Text> coinText;
};

} // namespace pea
