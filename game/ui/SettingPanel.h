#pragma once
// SettingPanel: the settings dialog. There are two, one in the main menu and
// one in the HUD; the game manager refreshes both whenever a switch changes.
// Only the HUD's back button leads anywhere (back to the main menu).
//
// Beside the two sound switches, which live in the game's preference store, the
// desktop's camera speed and fullscreen switch: they act at once and are
// written to the desktop settings file, never to the preference store.
// Opened over a level it is the pause: no game time passes while it is open
// (the frame loop's pause, not the time scale, which is the death dialog's).
#include "engine/core/Component.h"
#include "game/ui/PanelType.h"

#include <memory>
#include <vector>

namespace pea {

class Button;
class ControlsPanel;
class Image;
class Sprite;
class Text;

class SettingPanel : public Component {
    PEA_COMPONENT(SettingPanel, Component)

    /// The panel that owns this dialog; written by the owner when it first becomes active.
    PanelType parentPanel = PanelType::无;
    Ref<Button> closeSettingBtn;
    Ref<Button> voiceSwtichBtn;
    Ref<Text> voiceSwtichText;
    Ref<Button> soundSwtichBtn;
    Ref<Text> soundSwtichText;
    std::shared_ptr<Sprite> swtichDefaultSprite;
    std::shared_ptr<Sprite> swtichSelectSprite;
    /// Back to the main menu (from the HUD's dialog).
    Ref<Button> underBtn;
    /// Camera speed: one step down or up, and a pip lit for each step reached.
    Ref<Button> cameraSlowerBtn;
    Ref<Button> cameraFasterBtn;
    std::vector<Ref<Image>> cameraSpeedPips;
    Ref<Button> fullScreenSwitchBtn;
    Ref<Text> fullScreenSwitchText;
    /// "Paused": shown while no game time passes under the dialog.
    Ref<GameObject> pausedNotice;
    /// Opens the page of controls (the device in use, the keys' rebinding).
    Ref<Button> controlsBtn;
    Ref<ControlsPanel> controlsPanel;
    /// The page of controls is open over the dialog: Esc and B are its own.
    bool ControlsOpen() const;

    /// The HUD's dialog is the game's pause menu (unless the player turned that off):
    /// while it is open the frame loop stands still, as for a lost focus.
    bool PausesTheGame() const;

    /// The camera speeds the buttons step through (multiples of the standard turn).
    static constexpr float kCameraSpeeds[] = {0.5f, 0.65f, 0.8f, 1.f, 1.25f, 1.5f, 2.f, 2.5f};
    /// The step nearest to a sensitivity.
    static int CameraSpeedStep(float sensitivity);
    /// Moves the camera speed `by` steps (clamped), applies and saves it.
    void ChangeCameraSpeed(int by);
    void ToggleFullScreen();
    /// Shows the desktop settings as they are now (camera speed pips, fullscreen switch).
    void ShowDesktopSettings();

    /// The music switch's picture and label ("开" on, "关" off).
    void UpdateVoiceBtn(bool on);
    void UpdateSoundBtn(bool on);

    /// The back button's action.
    void UnderBtnClick();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Follows the window when F11 or Alt+Enter switch fullscreen while the dialog is open.
    void Update() override;

private:
    bool m_shownFullScreen = false;
};

} // namespace pea
