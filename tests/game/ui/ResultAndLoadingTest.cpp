/*
 * These tests follow the result panels and the loading screen from a button press to its effect on
 * coins, panels and the loaded level. A result panel pays on opening, can double its reward
 * through the host, and leads on to a retry or the menu. A retry goes through the loading panel,
 * which holds the level back for a while, then opens the HUD. Time advances only through the rig's
 * frames, so the timing limits are given in sixtieths of a second.
 */
#include "engine/anim/Animation.h"
#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"
#include "engine/render/Sprite.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneManager.h"
#include "game/levels/PeaLevelBase.h"
#include "game/ui/UiRig.h"

using namespace pea;
using namespace pea::test;

namespace {

// The rig must be declared first, since both panel pointers are read from its manager.
struct ResultTest : ::testing::Test {
    UiRig rig;
    GameClearPanel* clear = rig.pm->gameClearPanel.get();
    GameOverPanel* over = rig.pm->gameOverPanel.get();
};

} // namespace

// Running total: 200 for opening, 200 more for the double, 500 for each of two presses on the add
// button (1400), then 150 for the second clear, which makes 1550. With isTest set, the double is
// paid during the click itself.
TEST_F(ResultTest, TheClearPanelPaysOncePerOpeningAndDoublesForAVideo) {
    ASSERT_TRUE(clear && rig.host->isTest);
    rig.pm->OpenPanel(PanelType::GameClearPanel);
    rig.engine.RunFrames(2);
    EXPECT_EQ(clear->rewardNum, 200);
    EXPECT_EQ(rig.gm->coinNum(), 200);
    EXPECT_EQ(clear->rewardNumText->text(), "200");
    EXPECT_EQ(clear->coinText->text(), "200");
    EXPECT_TRUE(UiRig::Shown(clear->doubleRewardBtn.get()));

    UiRig::Click(clear->doubleRewardBtn.get());
    EXPECT_EQ(rig.gm->coinNum(), 400);
    EXPECT_EQ(clear->rewardNumText->text(), "400");
    EXPECT_FALSE(UiRig::Shown(clear->doubleRewardBtn.get()));
    rig.engine.RunFrames(10);
    EXPECT_EQ(rig.gm->coinNum(), 400); // nothing more without another press

    UiRig::Click(clear->addCoinBtn.get());
    UiRig::Click(clear->addCoinBtn.get());
    EXPECT_EQ(rig.gm->coinNum(), 1400);

    // The next clear pays again and offers the double again; the reward read is the one set then.
    rig.pm->OpenPanel(PanelType::ControllerPanel);
    // Changed while the HUD is open, so the next opening must read the new value instead of one
    // kept from the first clear.
    clear->rewardNum = 150;
    rig.pm->OpenPanel(PanelType::GameClearPanel);
    EXPECT_EQ(rig.gm->coinNum(), 1550);
    EXPECT_EQ(clear->rewardNumText->text(), "150");
    EXPECT_TRUE(UiRig::Shown(clear->doubleRewardBtn.get()));
}

TEST_F(ResultTest, ADoubleRewardPaysWhenTheHostSaysSoReadingTheRewardThen) {
    rig.host->isTest = false;
    HostSystem::Get().Attach(std::make_shared<ScriptedHost>()); // the request waits for its message
    rig.pm->OpenPanel(PanelType::GameClearPanel);
    rig.engine.RunFrames(2);
    UiRig::Click(clear->doubleRewardBtn.get());
    // The 200 is from opening the panel; the click has added nothing yet, and the button stays for
    // as long as the request is unanswered.
    EXPECT_EQ(rig.gm->coinNum(), 200);
    EXPECT_TRUE(UiRig::Shown(clear->doubleRewardBtn.get()));
    // Changing the reward between request and answer shows which value is paid: 200 + 300 = 500
    // coins, while the text shows the doubled reward, 2 x 300 = 600.
    clear->rewardNum = 300;
    rig.host->rewardEvent.Invoke(); // what the host's success message runs
    EXPECT_EQ(rig.gm->coinNum(), 500);
    EXPECT_EQ(clear->rewardNumText->text(), "600");
    EXPECT_FALSE(UiRig::Shown(clear->doubleRewardBtn.get()));
}

TEST_F(ResultTest, RetryLoadsTheRecordedLevelAndBackGoesToTheMenu) {
    for (bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "clear panel" : "failure panel");
        // Each pass has its own rig, so the level loaded for one panel cannot satisfy the checks
        // for the other.
        UiRig r;
        PanelType kind = cleared ? PanelType::GameClearPanel : PanelType::GameOverPanel;
        // Set by hand because no level has been played in this rig, and the retry button loads
        // whatever name is recorded here.
        if (cleared) r.pm->gameClearPanel->lastLevelName = SceneName::RaceMap;
        else r.pm->gameOverPanel->lastLevelName = SceneName::RaceMap;
        r.pm->OpenPanel(kind);
        r.engine.RunFrames(2);
        Button* retry =
            cleared ? r.pm->gameClearPanel->tryAgainBtn.get() : r.pm->gameOverPanel->tryAgainBtn.get();
        UiRig::Click(retry);
        EXPECT_EQ(r.pm->nowOpenPanel, PanelType::LoadingPanel);
        // Has to outlast both the loading screen's hold of just over two seconds and its extra
        // wait before the HUD opens.
        r.RunSeconds(3.5f);
        EXPECT_EQ(r.gm->nowMapSceneName, SceneName::RaceMap);
        ASSERT_TRUE(r.gm->nowLevel);
        EXPECT_EQ(r.gm->nowLevel->thisType, LevelType::RaceMap);
        EXPECT_EQ(r.pm->nowOpenPanel, PanelType::ControllerPanel);

        // Opened again over the loaded level, so the way back to the menu is tried with a level
        // present.
        r.pm->OpenPanel(kind);
        r.engine.RunFrames(1);
        Button* back =
            cleared ? r.pm->gameClearPanel->backToMenuBtn.get() : r.pm->gameOverPanel->backToMenuBtn.get();
        UiRig::Click(back);
        EXPECT_EQ(r.pm->nowOpenPanel, PanelType::MainMenuPanel);
    }
}

// lastLevelName is left at its default here. Three seconds is longer than the normal hold, so the
// loading panel is still up because the load was refused, not because it is still waiting.
TEST_F(ResultTest, RetryingNoLevelLeavesTheLoadingScreenUpWithAMessage) {
    rig.pm->OpenPanel(PanelType::GameOverPanel);
    rig.engine.RunFrames(1);
    UiRig::Click(over->tryAgainBtn.get());
    rig.RunSeconds(3);
    EXPECT_EQ(rig.log.Count("类型错误"), 1);
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::LoadingPanel);
}

TEST(LoadingScreen, HoldsTheLevelForTwoSecondsAndAFrameThenOpensTheHudAndStartsTheCountdown) {
    UiRig rig;
    LoadingPanel* loading = rig.pm->loadingPanel.get();
    ASSERT_TRUE(loading && loading->anim);
    // A known extra wait, so the gap between the level waking and the HUD opening can be checked
    // below.
    loading->exWaitTime = 0.5f;
    rig.gm->LoadLevel(SceneName::PeaMap2);
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::LoadingPanel);
    float start = Time::time();
    // The level scene loads at once here; it must still wait.
    float activated = -1, hudOpen = -1;
    // At most 300 frames, five seconds, so a load that never finishes fails the test instead of
    // hanging it.
    for (int i = 0; i < 300 && hudOpen < 0; ++i) {
        rig.engine.RunFrames(1);
        if (activated < 0 && loading->waitLoad && loading->waitLoad->isDone())
            activated = Time::time() - start;
        if (hudOpen < 0 && rig.pm->nowOpenPanel == PanelType::ControllerPanel) hudOpen = Time::time() - start;
    }
    // Activation is allowed in the first frame whose time read before its wait was past 2 s,
    // and the scene wakes at the end of that frame.
    EXPECT_GE(activated, 2.0f + 1.f / 60);
    EXPECT_LT(activated, 2.0f + 3.5f / 60);
    // The small allowance covers rounding in the float times being subtracted.
    EXPECT_GE(hudOpen, activated + loading->exWaitTime - 1e-3f);
    ASSERT_TRUE(rig.gm->nowLevel);
    auto* level = static_cast<PeaLevelBase*>(rig.gm->nowLevel.get());
    EXPECT_TRUE(level->startCountDown);
    // The countdown may already have run for a frame or so when the loop ends, hence near the full
    // time and not equal to it.
    EXPECT_NEAR(level->residueTimeIndex, level->fullTimeNum, 0.1f);

    // Loading the race next: the hub scene goes and no countdown starts.
    rig.gm->LoadLevel(SceneName::RaceMap);
    rig.RunSeconds(3.5f);
    EXPECT_EQ(rig.gm->nowMapSceneName, SceneName::RaceMap);
    EXPECT_EQ(rig.gm->nowLevel->thisType, LevelType::RaceMap);
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::ControllerPanel);
}

TEST(LoadingScreen, TheAnimationShowsTheSecondPictureAtOnceAndRefusesABadIndex) {
    UiRig rig;
    LoadingShowAnim* anim = rig.pm->loadingPanel->anim.get();
    ASSERT_TRUE(anim && anim->showSprites.size() >= 2);
    rig.pm->OpenPanel(PanelType::LoadingPanel);
    EXPECT_EQ(anim->mainShowImg->sprite, anim->showSprites[1]);
    EXPECT_TRUE(anim->thisAnim->isPlaying());

    // The size is the first index past the end and -1 the first before the start. Each call logs
    // one error and leaves the picture alone.
    anim->ChangeMainSprite(static_cast<int>(anim->showSprites.size()));
    anim->ChangeMainSprite(-1);
    EXPECT_EQ(rig.log.Count("引用错误"), 2);
    EXPECT_EQ(anim->mainShowImg->sprite, anim->showSprites[1]);

    // The clip's events swap the pictures as it plays.
    std::set<Sprite*> seen;
    // One second of frames has to be enough for the clip to show as many different pictures as the
    // list holds.
    for (int i = 0; i < 60; ++i) {
        rig.engine.RunFrames(1);
        seen.insert(anim->mainShowImg->sprite.get());
    }
    EXPECT_EQ(seen.size(), anim->showSprites.size());
}
