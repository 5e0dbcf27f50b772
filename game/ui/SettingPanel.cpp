#include "game/ui/SettingPanel.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/PanelManager.h"
#include "game/ui/UiButtons.h"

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
    t.Operation("UnderBtnClick", &SettingPanel::UnderBtnClick);
}

static void ShowSwitch(Button* btn, Text* label, bool on, const std::shared_ptr<Sprite>& onSprite,
                       const std::shared_ptr<Sprite>& offSprite) {
    if (btn)
        if (auto* img = btn->GetComponent<Image>()) img->sprite = on ? onSprite : offSprite;
    if (label) label->text(on ? "开" : "关");
}

void SettingPanel::UpdateVoiceBtn(bool on) {
    ShowSwitch(voiceSwtichBtn.get(), voiceSwtichText.get(), on, swtichSelectSprite, swtichDefaultSprite);
}

void SettingPanel::UpdateSoundBtn(bool on) {
    ShowSwitch(soundSwtichBtn.get(), soundSwtichText.get(), on, swtichSelectSprite, swtichDefaultSprite);
}

void SettingPanel::Start() {
    WireButton(voiceSwtichBtn.get(), [] {
        if (GameManager::instance) GameManager::instance->voiceSwtich(!GameManager::instance->voiceSwtich());
    });
    WireButton(soundSwtichBtn.get(), [] {
        if (GameManager::instance) GameManager::instance->soundSwtich(!GameManager::instance->soundSwtich());
    });
    Ref<SettingPanel> self = this;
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
    case PanelType::GameOverPanel:
        break;
    default:
        Log::Error("类型错误");
        break;
    }
}

} // namespace pea
