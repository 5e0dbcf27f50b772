// The desktop stand-in host's video and privacy page, drawn by the game: shown while the
// stand-in plays, counting down, over any panel; never with a real host.
#include "game/host/HostStandIn.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"
#include "game/host/ButtonMgr.h"
#include "game/ui/UiRig.h"

using namespace pea;
using namespace pea::test;

namespace {

struct HostStandInTest : ::testing::Test {
    UiRig rig;
    HostStandIn* standIn = HostStandIn::instance.get();
    std::shared_ptr<DesktopHost> desktop = std::make_shared<DesktopHost>();
    void SetUp() override {
        ASSERT_TRUE(standIn);
        rig.host->isTest = false; // the bridge reaches the host, as the shipped build's does
        HostSystem::Get().Attach(desktop);
    }
    Button* PrivacyButton() {
        for (ButtonMgr* b : rig.pm->mainMenuPanel->GetComponentsInChildren<ButtonMgr>(true))
            if (b->btnName == ButtonMgr::BTN::YINSI) return b->btn.get();
        return nullptr;
    }
};

} // namespace

TEST_F(HostStandInTest, TheVideoShowsOverTheDimmedGameCountingDownUntilItPays) {
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(1);
    int coins = rig.gm->coinNum();
    EXPECT_FALSE(UiRig::Shown(standIn->videoOverlay.get()));
    UiRig::Click(rig.pm->mainMenuPanel->addCoinBtn.get());
    rig.engine.RunFrames(1);
    ASSERT_TRUE(UiRig::Shown(standIn->videoOverlay.get()));
    EXPECT_EQ(standIn->videoSecondsText->text(), "3");
    rig.RunSeconds(1.2f);
    EXPECT_EQ(standIn->videoSecondsText->text(), "2");
    EXPECT_EQ(rig.gm->coinNum(), coins) << "nothing is paid while the video plays";
    EXPECT_FALSE(rig.log.Contains("host: video watched"));
    rig.RunSeconds(2);
    EXPECT_FALSE(UiRig::Shown(standIn->videoOverlay.get()));
    // The rig has no answer node, so the pay-out itself is RewardNode's to test.
    EXPECT_TRUE(rig.log.Contains("host: video watched"));
}

TEST_F(HostStandInTest, TheTapBarsVideoShowsToo) {
    auto* start = static_cast<NewMenuPanel*>(rig.pm->panelDic[PanelType::NewMenuPanel].get());
    start->reward->OpenPanel();
    rig.engine.RunFrames(1);
    for (int i = 0; i < 7; ++i) UiRig::Click(start->reward->clickBtn.get());
    rig.engine.RunFrames(2);
    EXPECT_TRUE(UiRig::Shown(standIn->videoOverlay.get()));
}

TEST_F(HostStandInTest, ThePrivacyButtonOpensAShortTextThatClosesByItsButtonOrEsc) {
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(1);
    Button* privacy = PrivacyButton();
    ASSERT_TRUE(privacy);
    UiRig::Click(privacy);
    EXPECT_TRUE(UiRig::Shown(standIn->privacyPanel.get()));
    UiRig::Click(standIn->privacyCloseBtn.get());
    EXPECT_FALSE(UiRig::Shown(standIn->privacyPanel.get()));
    UiRig::Click(privacy);
    rig.engine.keyboard.Press(KeyCode::Escape);
    rig.engine.RunFrames(1);
    EXPECT_FALSE(UiRig::Shown(standIn->privacyPanel.get()));
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::MainMenuPanel);
}

TEST_F(HostStandInTest, ARealHostShowsItsOwnAndTheGameDrawsNothing) {
    auto real = std::make_shared<ScriptedHost>();
    real->Answer("getChannel", std::string("none"));
    HostSystem::Get().Attach(real);
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(1);
    UiRig::Click(rig.pm->mainMenuPanel->addCoinBtn.get());
    UiRig::Click(PrivacyButton());
    rig.RunSeconds(1);
    EXPECT_FALSE(UiRig::Shown(standIn->videoOverlay.get()));
    EXPECT_FALSE(UiRig::Shown(standIn->privacyPanel.get()));
}
