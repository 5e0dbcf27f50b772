#include "game/ui/SettingPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/ControlsPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/UiButtons.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pea {

PEA_REGISTER(SettingPanel) {
    t.Field("parentPanel", &SettingPanel::parentPanel);
    t.Field("closeSettingBtn", &SettingPanel::closeSettingBtn);
    t.Field("voiceSwtichBtn", &SettingPanel::voiceSwtichBtn);
    t.Field("voiceSwtichText", &SettingPanel::voiceSwtichText);
    t.Field("soundSwtichBtn", &SettingPanel::soundSwtichBtn);
    t.Field("soundSwtichText", &SettingPanel::soundSwtichText);
    t.Field("swtichDefaultSprite", &SettingPanel::swtichDefaultSprite);
    t.Field("swtichSelectSprite", &SettingPanel::swtichSelectSprite);
    t.Field("underBtn", &SettingPanel::underBtn);
    t.Field("cameraSlowerBtn", &SettingPanel::cameraSlowerBtn);
    t.Field("cameraFasterBtn", &SettingPanel::cameraFasterBtn);
    t.Field("cameraSpeedPips", &SettingPanel::cameraSpeedPips);
    t.Field("fullScreenSwitchBtn", &SettingPanel::fullScreenSwitchBtn);
    t.Field("fullScreenSwitchText", &SettingPanel::fullScreenSwitchText);
    t.Field("pausedNotice", &SettingPanel::pausedNotice);
    t.Field("controlsBtn", &SettingPanel::controlsBtn);
    t.Field("controlsPanel", &SettingPanel::controlsPanel);
    t.Operation("UnderBtnClick", &SettingPanel::UnderBtnClick);
}

// The camera speed's pips: lit up to the step chosen, pale beyond.
constexpr Color kPipLit{0.718f, 0.643f, 1.f, 1.f}; // the dialog's lavender
constexpr Color kPipDim{0.863f, 0.827f, 0.941f, 1.f};

// The switches' tints: the dialog's mint when on, a soft grey when off, so an off switch
// reads as off at a glance rather than as a darker green.
constexpr Color kSwitchOn{0.498f, 0.851f, 0.714f, 1.f};
constexpr Color kSwitchOff{0.84f, 0.816f, 0.894f, 1.f};

// Also used for the fullscreen switch, so all three look alike. The picture and tint need an Image
// on the button's own object; without one only the label changes.
static void ShowSwitch(Button* btn, Text* label, bool on, const std::shared_ptr<Sprite>& onSprite,
                       const std::shared_ptr<Sprite>& offSprite) {
    if (btn)
        if (auto* img = btn->GetComponent<Image>()) {
            img->sprite = on ? onSprite : offSprite;
            img->color = on ? kSwitchOn : kSwitchOff;
        }
    if (label)
        label->text(on ? LocalizationManager::CodeText("switch_on", "开")
                       : LocalizationManager::CodeText("switch_off", "关"));
}

// Only redraws. The value itself is flipped by the click handler in Start, through the
// GameManager.
void SettingPanel::UpdateVoiceBtn(bool on) {
    ShowSwitch(voiceSwtichBtn.get(), voiceSwtichText.get(), on, swtichSelectSprite, swtichDefaultSprite);
}

void SettingPanel::UpdateSoundBtn(bool on) {
    ShowSwitch(soundSwtichBtn.get(), soundSwtichText.get(), on, swtichSelectSprite, swtichDefaultSprite);
}

int SettingPanel::CameraSpeedStep(float sensitivity) {
    int best = 0;
    // The strict comparison keeps the lower step on a tie: 1.75 is 0.25 away from both 1.5 and 2,
    // and gives step 5 (1.5). Values outside the table land on its first or last step.
    for (int i = 1; i < int(std::size(kCameraSpeeds)); ++i)
        if (std::abs(kCameraSpeeds[i] - sensitivity) < std::abs(kCameraSpeeds[best] - sensitivity)) best = i;
    return best;
}

void SettingPanel::ChangeCameraSpeed(int by) {
    Engine& engine = Engine::Current();
    // A reference into the engine's settings, so the assignment below takes effect there before
    // the save.
    float& sensitivity = engine.controls.settings.cameraSensitivity;
    int last = int(std::size(kCameraSpeeds)) - 1;
    // Steps from the nearest table entry, so a value between entries snaps onto the table: 1.1
    // counts as step 3 (1.0), and one step up gives 1.25. At step 7 a further step up is clamped
    // and stays at 2.5.
    sensitivity = kCameraSpeeds[std::clamp(CameraSpeedStep(sensitivity) + by, 0, last)];
    engine.SaveDesktopSettings();
    ShowDesktopSettings();
}

void SettingPanel::ToggleFullScreen() {
    Engine& engine = Engine::Current();
    bool on = !engine.screen.fullScreen;
    engine.screen.SetFullScreen(on);
    // Recorded before the save, alongside the change to the live screen. The switch is then drawn
    // from the screen's state, not from this copy.
    engine.desktopSettings.fullscreen = on;
    engine.SaveDesktopSettings();
    ShowDesktopSettings();
}

void SettingPanel::ShowDesktopSettings() {
    const Engine& engine = Engine::Current();
    int step = CameraSpeedStep(engine.controls.settings.cameraSensitivity);
    // The step's own pip is lit too, so step 0 lights one pip and step 3 lights four. Empty
    // references in the list are skipped.
    for (size_t i = 0; i < cameraSpeedPips.size(); ++i)
        if (Image* pip = cameraSpeedPips[i].get()) pip->color = int(i) <= step ? kPipLit : kPipDim;
    // At either end of the table the button that would lead past it cannot be pressed.
    if (cameraSlowerBtn) cameraSlowerBtn->interactable(step > 0);
    if (cameraFasterBtn) cameraFasterBtn->interactable(step < int(std::size(kCameraSpeeds)) - 1);
    // Remembered so that Update can tell when the window's mode no longer matches the picture.
    m_shownFullScreen = engine.screen.fullScreen;
    ShowSwitch(fullScreenSwitchBtn.get(), fullScreenSwitchText.get(), m_shownFullScreen, swtichSelectSprite,
               swtichDefaultSprite);
}

bool SettingPanel::ControlsOpen() const { return controlsPanel && controlsPanel->gameObject()->activeSelf(); }

bool SettingPanel::PausesTheGame() const {
    return parentPanel == PanelType::ControllerPanel && Engine::Current().desktopSettings.pauseInSettings;
}

void SettingPanel::OnEnable() {
    Engine& engine = Engine::Current();
    // The dialog always opens on its own page.
    if (controlsPanel) controlsPanel->gameObject()->SetActive(false);
    if (PausesTheGame()) engine.time.menuPaused = true;
    // The switches' words follow a language changed since they were last written.
    if (GameManager::instance) {
        UpdateVoiceBtn(GameManager::instance->voiceSwtich());
        UpdateSoundBtn(GameManager::instance->soundSwtich());
    }
    ShowDesktopSettings();
    if (pausedNotice) pausedNotice->SetActive(engine.time.paused());
}

// However the dialog goes (its close button, Esc, the way back to the menu taking the HUD
// with it), the game goes on.
void SettingPanel::OnDisable() {
    if (parentPanel == PanelType::ControllerPanel) Engine::Current().time.menuPaused = false;
}

void SettingPanel::Update() {
    const Engine& engine = Engine::Current();
    if (engine.screen.fullScreen != m_shownFullScreen) ShowDesktopSettings();
    if (pausedNotice && pausedNotice->activeSelf() != engine.time.paused())
        pausedNotice->SetActive(engine.time.paused());
}

void SettingPanel::Start() {
    WireButton(voiceSwtichBtn.get(), [] {
        if (GameManager::instance) GameManager::instance->voiceSwtich(!GameManager::instance->voiceSwtich());
    });
    WireButton(soundSwtichBtn.get(), [] {
        if (GameManager::instance) GameManager::instance->soundSwtich(!GameManager::instance->soundSwtich());
    });
    Ref<SettingPanel> self = this;
    WireButton(cameraSlowerBtn.get(), [self] {
        if (self) self->ChangeCameraSpeed(-1);
    });
    WireButton(cameraFasterBtn.get(), [self] {
        if (self) self->ChangeCameraSpeed(1);
    });
    WireButton(fullScreenSwitchBtn.get(), [self] {
        if (self) self->ToggleFullScreen();
    });
    WireButton(controlsBtn.get(), [self] {
        if (self && self->controlsPanel) self->controlsPanel->gameObject()->SetActive(true);
    });
    WireButton(closeSettingBtn.get(), [self] {
        if (self) self->gameObject()->SetActive(false);
    });
    // The back button plays its click only where it leads somewhere.
    if (underBtn) underBtn->onClick.AddListener(this, &SettingPanel::UnderBtnClick);
}

void SettingPanel::UnderBtnClick() {
    switch (parentPanel) {
    case PanelType::ControllerPanel:
        PlayClickSound();
        // The menu opens first (telling the host), then the level goes.
        if (PanelManager::instance) PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
        if (GameManager::instance) GameManager::instance->RemoveLevel();
        break;
    case PanelType::MainMenuPanel:
    case PanelType::LoadingPanel:
    case PanelType::GameOverPanel: break;
    // Reached by 无 as well, the value parentPanel has until the owner writes it.
    default: Log::Error("类型错误"); break;
    }
}

} // namespace pea
