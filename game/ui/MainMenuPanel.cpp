#include "game/ui/MainMenuPanel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/PanelManager.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/UiButtons.h"

namespace pea {

PEA_REGISTER(MainMenuPanel) {
    t.Field("settingBtn", &MainMenuPanel::settingBtn);
    t.Field("addCoinBtn", &MainMenuPanel::addCoinBtn);
    t.Field("startPeaBtn", &MainMenuPanel::startPeaBtn);
    t.Field("startPea2Btn", &MainMenuPanel::startPea2Btn);
    t.Field("randonmGameBtn", &MainMenuPanel::randonmGameBtn);
    t.Field("coinText", &MainMenuPanel::coinText);
    t.Field("settingPanel", &MainMenuPanel::settingPanel);
    t.Field("returnBtn", &MainMenuPanel::returnBtn);
}

void MainMenuPanel::Awake() {
    thisSource = gameObject()->AddComponent<AudioSource>();
    // Plays again from the start when the music switch re-enables it.
    thisSource->loop = true;
}

void MainMenuPanel::Init() {
    PanelBase::Init();
    // Settings left open on an earlier visit would otherwise cover the menu again.
    if (settingPanel) settingPanel->gameObject()->SetActive(false);
    if (AudioManager::instance)
        AudioManager::instance->PlayVoiceByType(BGM_Type::主界面背景音, thisSource.get(), true);
}

// Without a game manager the press does nothing.
static void Load(SceneName level) {
    if (GameManager::instance) GameManager::instance->LoadLevel(level);
}

void MainMenuPanel::Start() {
    Ref<MainMenuPanel> self = this;
    WireButton(settingBtn.get(), [self] {
        if (self && self->settingPanel) self->settingPanel->gameObject()->SetActive(true);
        if (GameManager::instance) GameManager::instance->ChangeState(4);
    });
    WireButton(addCoinBtn.get(), [] {
        if (!GameManager::instance) return;
        GameManager::instance->OpenVideo([] {
            // The total is read when the video pays out, so coins gained or spent since the press
            // are kept.
            if (GameManager::instance) GameManager::instance->coinNum(GameManager::instance->coinNum() + 500);
        });
    });
    WireButton(startPeaBtn.get(), [] { Load(SceneName::PeaMap); });
    WireButton(startPea2Btn.get(), [] { Load(SceneName::PeaMap2); });
    WireButton(randonmGameBtn.get(), [] { Load(SceneName::RaceMap); });
    WireButton(returnBtn.get(), [] {
        if (PanelManager::instance) PanelManager::instance->OpenPanel(PanelType::NewMenuPanel);
    });
    if (settingPanel) settingPanel->parentPanel = PanelType::MainMenuPanel;
}

void MainMenuPanel::Update() {
    bool back = ActionPressed(Action::Back), settings = ActionPressed(Action::Settings);
    if (!back && !settings) return;
    GameObject* dialog = settingPanel ? settingPanel->gameObject() : nullptr;
    if (dialog && dialog->activeSelf()) {
        if (settingPanel->ControlsOpen()) return; // the page of controls takes its own Esc
        if (!PressButton(settingPanel->closeSettingBtn.get())) dialog->SetActive(false);
    } else if (settings) {
        PressButton(settingBtn.get());
    }
}

} // namespace pea
