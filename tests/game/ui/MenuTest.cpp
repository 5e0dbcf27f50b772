#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DesktopSettings.h"
#include "engine/core/Preferences.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UISystem.h"
#include "game/audio/AudioManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/UiRig.h"

#include <algorithm>

using namespace pea;
using namespace pea::test;

namespace {

struct MenuTest : ::testing::Test {
    UiRig rig;
    MainMenuPanel* menu = rig.pm->mainMenuPanel.get();
    NewMenuPanel* start = static_cast<NewMenuPanel*>(rig.pm->panelDic[PanelType::NewMenuPanel].get());
    SettingPanel* menuSettings = menu->settingPanel.get();
    SettingPanel* hudSettings = rig.hud->settingPanel.get();
};

} // namespace

TEST_F(MenuTest, TheStartScreenLeadsToTheMenuAndTheMenuBack) {
    ASSERT_TRUE(start && start->startBtn);
    rig.Codes();
    UiRig::Click(start->startBtn.get());
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::MainMenuPanel);
    EXPECT_EQ(rig.Codes(), std::vector<int>{1});
    rig.engine.RunFrames(1);
    EXPECT_FALSE(UiRig::Shown(menuSettings));   // the dialog starts hidden every time the menu opens
    EXPECT_TRUE(menu->thisSource->isPlaying()); // the menu music
    EXPECT_EQ(menu->thisSource->clip, rig.gm->voiceSwtich() ? AudioManager::instance->mainMenu_BGM : nullptr);
    EXPECT_TRUE(menu->thisSource->loop);
    UiRig::Click(menu->returnBtn.get());
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::NewMenuPanel);
}

TEST_F(MenuTest, TheLevelButtonsLoadTheirLevelsAndTheCoinButtonPaysFiveHundred) {
    struct Case {
        Button* button;
        SceneName level;
    };
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(1);
    UiRig::Click(menu->addCoinBtn.get());
    EXPECT_EQ(rig.gm->coinNum(), 500);
    EXPECT_EQ(menu->coinText->text(), "500");
    for (const Case& c : {Case{menu->startPea2Btn.get(), SceneName::PeaMap2},
                          Case{menu->randonmGameBtn.get(), SceneName::RaceMap}}) {
        SCOPED_TRACE(EnumName(c.level));
        rig.pm->OpenPanel(PanelType::MainMenuPanel);
        UiRig::Click(c.button);
        EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::LoadingPanel);
        rig.RunSeconds(3.5f);
        EXPECT_EQ(rig.gm->nowMapSceneName, c.level);
        EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::ControllerPanel);
    }
}

TEST_F(MenuTest, SettingsSwitchesShowInBothDialogsAndAreStored) {
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(1);
    UiRig::Click(menu->settingBtn.get());
    EXPECT_TRUE(UiRig::Shown(menuSettings));
    EXPECT_EQ(rig.Codes().back(), 4);
    rig.engine.RunFrames(1); // the dialog wires its buttons when it first shows
    ASSERT_TRUE(rig.gm->voiceSwtich() && rig.gm->soundSwtich());

    auto picture = [](Button* b) { return b->GetComponent<Image>()->sprite; };
    UiRig::Click(menuSettings->voiceSwtichBtn.get());
    EXPECT_FALSE(rig.gm->voiceSwtich());
    EXPECT_EQ(rig.engine.prefs().GetInt("voiceSwtich", -1), 0);
    for (SettingPanel* s : {menuSettings, hudSettings}) {
        EXPECT_EQ(s->voiceSwtichText->text(), "关");
        EXPECT_EQ(picture(s->voiceSwtichBtn.get()), s->swtichDefaultSprite);
        EXPECT_EQ(s->soundSwtichText->text(), "开");
        EXPECT_EQ(picture(s->soundSwtichBtn.get()), s->swtichSelectSprite);
    }
    EXPECT_NE(menuSettings->swtichDefaultSprite, menuSettings->swtichSelectSprite);
    EXPECT_FALSE(menu->thisSource->isPlaying()); // music off silences the menu

    UiRig::Click(menuSettings->soundSwtichBtn.get());
    EXPECT_FALSE(rig.gm->soundSwtich());
    EXPECT_EQ(hudSettings->soundSwtichText->text(), "关");
    UiRig::Click(menuSettings->voiceSwtichBtn.get());
    EXPECT_TRUE(menu->thisSource->isPlaying()); // music back on, even with sound effects off

    UiRig::Click(menuSettings->closeSettingBtn.get());
    EXPECT_FALSE(UiRig::Shown(menuSettings));
}

TEST_F(MenuTest, OnlyTheHudsBackButtonLeavesAndItOpensTheMenuBeforeUnloading) {
    EXPECT_EQ(menuSettings->parentPanel, PanelType::无); // written when the menu first becomes active
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(1);
    EXPECT_EQ(menuSettings->parentPanel, PanelType::MainMenuPanel);
    rig.Codes();
    size_t lines = rig.log.lines().size();
    menuSettings->UnderBtnClick();
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::MainMenuPanel);
    EXPECT_EQ(rig.log.lines().size(), lines); // not even a message

    // Into a level, then back out through the HUD's dialog.
    UiRig::Click(menu->startPea2Btn.get());
    rig.RunSeconds(3.5f);
    ASSERT_EQ(rig.gm->nowMapSceneName, SceneName::PeaMap2);
    EXPECT_EQ(hudSettings->parentPanel, PanelType::ControllerPanel);
    rig.Codes();
    hudSettings->UnderBtnClick();
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::MainMenuPanel);
    EXPECT_EQ(rig.Codes(), std::vector<int>{1});
    EXPECT_EQ(rig.gm->nowMapSceneName, SceneName::无);
    rig.engine.RunFrames(2);
    EXPECT_FALSE(rig.gm->nowLevel); // the level scene is gone

    hudSettings->parentPanel = PanelType::NewMenuPanel;
    hudSettings->UnderBtnClick();
    EXPECT_EQ(rig.log.Count("类型错误"), 1);
}

TEST_F(MenuTest, TheTapBarNeedsSevenQuickTapsAndAsksForAVideoThatGrantsNothing) {
    ClickRewardPanel* bar = start->reward.get();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(UiRig::Shown(bar)); // hidden whenever the start screen opens
    bar->OpenPanel();
    rig.engine.RunFrames(1);
    for (int i = 0; i < 6; ++i) UiRig::Click(bar->clickBtn.get());
    EXPECT_NEAR(bar->clickValue(), 0.48f, 1e-4f);
    EXPECT_NEAR(bar->sliderValue->fillAmount(), 0.48f, 1e-4f);
    EXPECT_TRUE(UiRig::Shown(bar));
    EXPECT_FALSE(rig.log.Contains("openVideo"));
    EXPECT_TRUE(bar->playAnim->isPlaying()); // each tap restarts the pulse

    // It drains at 0.08 a second: empty after six seconds, never below 0.
    rig.RunSeconds(3);
    EXPECT_NEAR(bar->clickValue(), 0.24f, 0.01f);
    rig.RunSeconds(3.5f);
    EXPECT_EQ(bar->clickValue(), 0.f);

    for (int i = 0; i < 7; ++i) UiRig::Click(bar->clickBtn.get());
    EXPECT_FALSE(UiRig::Shown(bar));
    EXPECT_EQ(rig.log.Count("openVideo"), 1);
    EXPECT_EQ(rig.gm->coinNum(), 0);
    bar->OpenPanel();
    EXPECT_EQ(bar->clickValue(), 0.f);
}

// The camera speed and fullscreen rows act at once and go to the desktop settings
// file; the game's preference store gets none of it.
TEST_F(MenuTest, CameraSpeedAndFullscreenActAtOnceAndAreSavedToTheDesktopSettingsFile) {
    std::string path = ::testing::TempDir() + "pea-settings-dialog.ini";
    std::remove(path.c_str());
    rig.engine.desktopSettingsPath = path;
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(1);
    UiRig::Click(menu->settingBtn.get());
    rig.engine.RunFrames(1);
    auto& sensitivity = rig.engine.controls.settings.cameraSensitivity;
    ASSERT_EQ(sensitivity, 1.f);
    ASSERT_EQ(menuSettings->cameraSpeedPips.size(), std::size(SettingPanel::kCameraSpeeds));
    auto lit = [&] {
        int n = 0;
        for (auto& pip : menuSettings->cameraSpeedPips)
            n += pip->color == menuSettings->cameraSpeedPips[0]->color;
        return n;
    };
    EXPECT_EQ(lit(), 4);              // 1.0 is the fourth step
    std::vector<std::string> written; // keys written to the preference store meanwhile
    rig.engine.prefs().SetWriteObserver(
        [&](const std::string& key, const Preferences::Value*) { written.push_back(key); });

    UiRig::Click(menuSettings->cameraFasterBtn.get());
    EXPECT_FLOAT_EQ(sensitivity, 1.25f);
    EXPECT_EQ(lit(), 5);
    EXPECT_FLOAT_EQ(DesktopSettings::Load(path).controls.cameraSensitivity, 1.25f);
    // At the ends the buttons stop and grey out.
    for (int i = 0; i < 10; ++i) UiRig::Click(menuSettings->cameraSlowerBtn.get());
    EXPECT_FLOAT_EQ(sensitivity, 0.5f);
    EXPECT_EQ(lit(), 1);
    EXPECT_FALSE(menuSettings->cameraSlowerBtn->interactable());
    EXPECT_TRUE(menuSettings->cameraFasterBtn->interactable());
    EXPECT_FLOAT_EQ(DesktopSettings::Load(path).controls.cameraSensitivity, 0.5f);

    // Fullscreen: the window is asked at once, both dialogs show it, the file keeps it.
    ASSERT_FALSE(rig.engine.screen.fullScreen);
    UiRig::Click(menuSettings->fullScreenSwitchBtn.get());
    EXPECT_TRUE(rig.engine.screen.fullScreen);
    EXPECT_TRUE(rig.engine.screen.fullScreenChanged);
    EXPECT_EQ(menuSettings->fullScreenSwitchText->text(), "开");
    EXPECT_TRUE(DesktopSettings::Load(path).fullscreen);
    rig.engine.screen.fullScreen = false; // F11 in the window switches back: the open dialog follows
    rig.engine.RunFrames(1);
    EXPECT_EQ(menuSettings->fullScreenSwitchText->text(), "关");
    // The HUD's dialog shows the same when it opens in a level.
    rig.pm->OpenPanel(PanelType::ControllerPanel);
    rig.engine.RunFrames(1);
    UiRig::Click(rig.hud->settingBtn.get());
    EXPECT_EQ(hudSettings->fullScreenSwitchText->text(), "关");
    EXPECT_EQ(hudSettings->cameraSpeedPips[1]->color, hudSettings->cameraSpeedPips[7]->color);
    EXPECT_NE(hudSettings->cameraSpeedPips[0]->color, hudSettings->cameraSpeedPips[1]->color);
    EXPECT_TRUE(written.empty()) << written.front();
    rig.engine.prefs().SetWriteObserver({});
    std::remove(path.c_str());
}

// The shipped menu's layout: the coin and settings buttons share the top row a
// couple of pixels apart in height, and the level cards lie in a row beneath
// the return button, which sits in the top-left corner.
TEST_F(MenuTest, TheFocusKeepsToRowsOnTheShippedMenu) {
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(2);
    auto& focus = UISystem::Get().focus;
    auto key = [&](KeyCode k) {
        rig.engine.keyboard.Press(k);
        rig.engine.RunFrames(1);
        rig.engine.keyboard.Release(k);
        rig.engine.RunFrames(1);
    };
    key(KeyCode::DownArrow); // brings the focus up
    ASSERT_NE(focus.focused(), nullptr);
    std::vector<Button*> cards = {menu->startPeaBtn.get(), menu->startPea2Btn.get(),
                                  menu->randonmGameBtn.get()};
    std::erase_if(cards, [](Button* b) { return !b || !b->isActiveAndEnabled(); });
    ASSERT_FALSE(cards.empty());
    Button* leftmost = *std::min_element(cards.begin(), cards.end(), [](Button* a, Button* b) {
        return FocusNavigator::ScreenCentre(a).x < FocusNavigator::ScreenCentre(b).x;
    });

    focus.Focus(menu->addCoinBtn.get());
    key(KeyCode::DownArrow);
    EXPECT_NE(focus.focused(), menu->settingBtn.get()) << "Down from the coin button went sideways";
    EXPECT_NE(focus.focused(), menu->addCoinBtn.get()) << "Down from the coin button found nothing";
    focus.Focus(leftmost);
    key(KeyCode::LeftArrow);
    EXPECT_NE(focus.focused(), menu->returnBtn.get()) << "Left from the first card jumped up";
    EXPECT_EQ(focus.focused(), leftmost);
}

TEST_F(MenuTest, TheMenusChannelButtonsFollowTheChannelAndTheLanguageButtonSwitchesBothWays) {
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(2); // the channel buttons decide when they first show
    Transform* root = menu->transform();
    auto button = [&](const char* name) {
        Transform* t = root->Find(name);
        return t ? t->GetComponent<Button>() : nullptr;
    };
    // The rig's host is in test mode, channel "none": only the quit button is for it.
    EXPECT_TRUE(UiRig::Shown(button("ExitButton")));
    for (const char* hidden : {"PrivacyButton", "ServiceButton", "MoreGamesButton", "LanguageButton"}) {
        ASSERT_TRUE(button(hidden)) << hidden;
        EXPECT_FALSE(UiRig::Shown(button(hidden))) << hidden;
    }

    // Its click list is the scene's: the language flips, and back.
    auto& lang = LocalizationManager::GetInstance();
    lang.setLang(LocalizationManager::chinese);
    UiRig::Click(button("LanguageButton"));
    EXPECT_EQ(lang.language, LocalizationManager::english);
    UiRig::Click(button("LanguageButton"));
    EXPECT_EQ(lang.language, LocalizationManager::chinese);
}
