#pragma once
// ControllerPanel: the in-game HUD. It turns touches into player actions (the
// movement stick, the camera look pad, the jump button) in every physics step,
// shows the bean score, the countdown and the infinite-jump badge, offers the
// two rewarded-video buttons, the put-back button and the settings, and owns
// the dialogs that open over the level (hints, locked map, death, settings).
// The score and countdown labels are written by the level; the HUD only shows
// or hides them.
#include "engine/core/Controls.h"
#include "game/player/MoveJoyType.h"
#include "game/ui/HintType.h"
#include "game/ui/PanelBase.h"

#include <vector>

namespace pea {

class Button;
class CanvasGroup;
class DeathHintPanel;
class FixedJoystick;
class FloatingJoystick;
class GameHintPanel;
class Joystick;
class LookJoystick;
class SettingPanel;
class Text;

class ControllerPanel : public PanelBase {
    PEA_COMPONENT(ControllerPanel, PanelBase)

    MoveJoyType nowJoyType = MoveJoyType::固定摇杆;
    Ref<FixedJoystick> fixedMoveJoy;
    Ref<FloatingJoystick> floatMoveJoy;
    /// The stick in use, chosen on creation from nowJoyType.
    Ref<Joystick> moveJoystick;
    Ref<LookJoystick> rotJoystick;
    /// The bean-score group.
    Ref<GameObject> peaScoreObjs;
    Ref<Text> peaNowScoreText;
    Ref<Text> peaFullScoreText;
    /// Its parent object is the buff badge, shown and hidden as a whole.
    Ref<Text> infinityJumpTimeText;
    Ref<Button> infiJumpBtn;
    Ref<Button> getPeaBtn;
    Ref<Button> resetBtn;
    Ref<Button> resetBtnInSetting;
    Ref<Button> settingBtn;
    Ref<SettingPanel> settingPanel;
    Ref<Text> countDownText;
    Ref<GameHintPanel> hintPanel;
    /// The locked-map hint (its closing button is wired in the scene).
    Ref<GameObject> LockHintPanel;
    Ref<DeathHintPanel> deathHintPanel;
    /// Template: a container whose children are the beans of one video reward.
    Ref<GameObject> vedioPeas;
    /// Height above the player, world units, at which the beans appear.
    float vedioPeaInsY = 0;
    /// The move speed while tuning.
    Ref<Text> testText;
    /// "Paused", over the level while the window has lost its focus (the settings
    /// dialog, the other pause, says so itself).
    Ref<GameObject> pausedNotice;
    /// The touch controls' pictures (the sticks, the jump button): seen only while touch is
    /// the device used last. Beneath, they keep working for every device (the keys and the
    /// pad drive the same stick and look pad), and a finger brings them back at once.
    std::vector<Ref<CanvasGroup>> touchPictures;
    /// Prompts for the keys and mouse, and for a pad, shown while that device is in use.
    Ref<GameObject> keyPrompts;
    Ref<GameObject> padPrompts;

    void Init() override;
    /// Opens the first-time hint of `type` unless it has shown in this run.
    void TryToOpenHintPanel(HintType type);
    void OpenLockHintPanel();
    /// Closes the locked-map hint (its closing control calls this).
    void CloseLockHintPanel();
    /// Shows or hides the infinite-jump badge.
    void InfinityJumpUISwtich(bool on);
    /// "剩余时间\n" and the remaining seconds rounded up, then "s".
    void UpdateInifinityJumpTime(float residue);
    /// Frees both sticks.
    void InitInput();
    /// Feeds both sticks what the keys and the gamepad hold now (nothing while a
    /// dialog is open). Every physics step does; the game resuming from a stop
    /// does too, since no step ran while it stood still.
    void RefreshInput();
    void UpdateNowScoreText(int nowScore);
    void UpdatePeaSlider(int FullScore);
    /// The jump button's press.
    void JumpBtnDown();
    /// A tuning control: adds `num` to the player's move speed.
    void ChangePlayerSpeed(float num);
    /// Puts the player back: the hub's main map, or the level's start.
    void ResetPlayer();
    /// The bean shower of the video reward, above the player, kept by the level.
    void SpawnVideoPeas();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    /// Jump, and Esc / Start opening the settings or backing out of the open dialog.
    void Update() override;
    void OnDisable() override;
    /// Draws the controls of `scheme`: the touch pictures, or one device's prompts.
    void ShowControlsFor(InputScheme scheme);
    /// A dialog (settings, hint, locked map, death) is open over the level.
    bool DialogOpen() const;
    /// Esc or B (or, for the settings, Start) leaves the topmost open dialog the
    /// way its own button does: the death dialog's cancel, a hint's confirm, the
    /// locked door's close, the settings' close. False when no dialog is open.
    bool BackOutOfDialog(bool settingsKey);

private:
    Routine LevelReady();
};

} // namespace pea
