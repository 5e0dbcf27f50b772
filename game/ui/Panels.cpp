/*
 * Registers the fields of several panels and defines the short methods that change what they show:
 * switch pictures and labels, the jump countdown, the death hint and the hint marks. The methods
 * act at once on the referenced widgets. What they remember is the kind of death hint last opened
 * and one mark per hint type.
 */
#include "game/ui/Panels.h"

#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/Joystick.h"

#include <cmath>

namespace pea {

PEA_REGISTER(SettingPanel) {
    t.Field("closeSettingBtn", &SettingPanel::closeSettingBtn);
    t.Field("voiceSwtichBtn", &SettingPanel::voiceSwtichBtn);
    t.Field("voiceSwtichText", &SettingPanel::voiceSwtichText);
    t.Field("soundSwtichBtn", &SettingPanel::soundSwtichBtn);
    t.Field("soundSwtichText", &SettingPanel::soundSwtichText);
    t.Field("swtichDefaultSprite", &SettingPanel::swtichDefaultSprite);
    t.Field("swtichSelectSprite", &SettingPanel::swtichSelectSprite);
}
PEA_REGISTER(GameHintPanel) {}
PEA_REGISTER(MainMenuPanel) {
    t.Field("coinText", &MainMenuPanel::coinText);
    t.Field("settingPanel", &MainMenuPanel::settingPanel);
}
PEA_REGISTER(DeathHintPanel) {}
PEA_REGISTER(ControllerPanel) {
    t.Field("settingPanel", &ControllerPanel::settingPanel);
    t.Field("hintPanel", &ControllerPanel::hintPanel);
    t.Field("moveJoystick", &ControllerPanel::moveJoystick);
    t.Field("infinityJumpTimeText", &ControllerPanel::infinityJumpTimeText);
    t.Field("deathHintPanel", &ControllerPanel::deathHintPanel);
    t.Field("testText", &ControllerPanel::testText);
}
PEA_REGISTER(GameOverPanel) { t.Field("coinText", &GameOverPanel::coinText); }
PEA_REGISTER(GameClearPanel) { t.Field("coinText", &GameClearPanel::coinText); }

// Button and label are handled apart, so a switch lacking one of them still updates the other.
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

void DeathHintPanel::OpenDeathHintPanel(DeathHintOpenType type) {
    // Stored before the object is activated, so whatever runs on activation finds the new kind.
    nowOpenType = type;
    gameObject()->SetActive(true);
}

void ControllerPanel::InfinityJumpUISwtich(bool on) {
    if (!infinityJumpTimeText) return;
    // Switches the text's parent object, so everything grouped with the countdown appears and
    // disappears with it. A text without a parent is left as it is.
    if (Transform* badge = infinityJumpTimeText->transform()->parent()) badge->gameObject()->SetActive(on);
}

// Rounds up to whole seconds: 2.1 shows as 3s, and 0s appears only once nothing is left. The
// integer cast keeps std::to_string from printing decimals.
void ControllerPanel::UpdateInifinityJumpTime(float residue) {
    if (infinityJumpTimeText)
        infinityJumpTimeText->text("剩余时间\n" + std::to_string(static_cast<long long>(std::ceil(residue))) +
                                   "s");
}

void GameHintPanel::InitHintMark() {
    // The kinds come from the enum's own table, so a hint type added there gets a mark without a
    // change here. Calling this again clears marks already set.
    for (auto& e : EnumInfo<HintType>().entries)
        hintMarkDic[static_cast<HintType>(e.value)] = false;
}

} // namespace pea
