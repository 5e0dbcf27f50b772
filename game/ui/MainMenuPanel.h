#pragma once
// MainMenuPanel: the main menu. It plays the menu music, shows the coin total
// and leads to the three levels, a coin video, settings and the start screen.
#include "game/ui/PanelBase.h"

namespace pea {

class AudioSource;
class Button;
class SettingPanel;
class Text;

class MainMenuPanel : public PanelBase {
    PEA_COMPONENT(MainMenuPanel, PanelBase)

    Ref<Button> settingBtn;
    Ref<Button> addCoinBtn;
    Ref<Button> startPeaBtn;
    Ref<Button> startPea2Btn;
    Ref<Button> randonmGameBtn;
    /// The coin total; the game manager rewrites it.
    Ref<Text> coinText;
    Ref<SettingPanel> settingPanel;
    /// The menu music's own looping source, added on creation.
    Ref<AudioSource> thisSource;
    Ref<Button> returnBtn;

    void Init() override;
    void Awake() override;
    void Start() override;
    /// Start opens the settings; Esc, B or Start close them again.
    void Update() override;
};

} // namespace pea
