#pragma once
// SettingPanel: the settings dialog. There are two, one in the main menu and
// one in the HUD; the game manager refreshes both whenever a switch changes.
// Only the HUD's back button leads anywhere (back to the main menu).
#include "engine/core/Component.h"
#include "game/ui/PanelType.h"

#include <memory>

namespace pea {

class Button;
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

    /// The music switch's picture and label ("开" on, "关" off).
    void UpdateVoiceBtn(bool on);
    void UpdateSoundBtn(bool on);

    /// The back button's action.
    void UnderBtnClick();

    void Start() override;
};

} // namespace pea
