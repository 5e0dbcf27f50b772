/*
 * Tests a collection level from loading to its two endings. Writing a score updates the text and
 * clears the level once the full score is reached, while a running countdown that reaches zero
 * unloads the level and opens the failure panel. A subclass counts the clear steps, because a
 * second clear would not show in the final state. The countdown stands still until ResetCountDown
 * is called, so tests that need time to pass call it first.
 */
#include "LevelsFixture.h"

#include "engine/core/Time.h"
#include "game/props/Pea.h"

using namespace pea;
using namespace pea::test;

namespace {

// Counts the clear steps a level runs, then runs the real one.
struct CountingLevel : PeaLevel2 {
    PEA_COMPONENT(CountingLevel, PeaLevel2)
    int clears = 0;
    void LevelClear() override {
        ++clears;
        PeaLevel2::LevelClear();
    }
};
PEA_REGISTER(CountingLevel) {}

using CollectionLevelTest = LevelsFixture;

} // namespace

TEST_F(CollectionLevelTest, InitialisationScoresZeroAsksForTheStartGuideAndHidesTheRewardMap) {
    auto* level = Load<PeaLevel2>(SceneName::PeaMap2);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelScore(), 0);
    EXPECT_EQ(scoreText->text(), "0/10");
    EXPECT_TRUE(start.hud->hintPanel->hintMarkDic[HintType::开始引导]);
    EXPECT_FALSE(Obj("RewardDoor")->activeSelf());
    EXPECT_FALSE(Obj("RewardMap")->activeSelf());
    EXPECT_TRUE(level->thisSource->isPlaying()); // the level music
    level->ShowRewardMapDoor();
    EXPECT_TRUE(Obj("RewardDoor")->activeSelf());
    EXPECT_TRUE(Obj("RewardMap")->activeSelf());
    level->fullScoreNum(12);
    EXPECT_EQ(fullScoreText->text(), "12");
    EXPECT_EQ(scoreText->text(), "0/10"); // writing the full score leaves the score text alone
}

// The score starts at 1, so neither bean is enough alone: 1 + 4 = 5 and 1 + 5 = 6, but 1 + 4 + 5 =
// 10 meets the full score.
TEST_F(CollectionLevelTest, TwoBeansInOneStepClearAtTheFullScoreExactlyOnce) {
    auto* level = Load<PeaLevel2>(SceneName::PeaMap2);
    ASSERT_NE(level, nullptr);
    // Swap in a counting level on the same object, with the loaded state.
    auto* counting = level->gameObject()->AddComponent<CountingLevel>();
    // The type and full score are set before any frame runs, so they are in place when the new
    // level initialises itself.
    counting->thisType = LevelType::PeaMap2;
    counting->FullScoreNum = 10;
    DestroyImmediate(level);
    // The manager has to lead to the counting level, since the one loaded with the scene is now
    // destroyed.
    start.gm->nowLevel = counting;
    engine.RunFrames(3); // its own initialisation
    ASSERT_TRUE(counting->peaBaseInitComplete);
    counting->ResetCountDown();
    counting->levelScore(1);

    // Near A (4) and Near B (5) overlap: the player touches both in one physics step.
    WalkInto("Near A");
    EXPECT_EQ(counting->clears, 1);
    EXPECT_EQ(counting->levelScore(), 10);
    EXPECT_TRUE(counting->isClear);
    EXPECT_FALSE(counting->startCountDown);
    EXPECT_EQ(scoreText->text(), "10"); // cleared: no "/full" any more
    EXPECT_FALSE(countDownText->gameObject()->activeSelf());
    EXPECT_TRUE(start.hud->hintPanel->hintMarkDic[HintType::通关提示]);

    // Points collected after the clear still change the score and its text, but must not start a
    // second clear.
    counting->levelScore(14);
    EXPECT_EQ(counting->clears, 1);
    EXPECT_EQ(scoreText->text(), "14");
    float left = counting->residueTimeIndex;
    engine.RunFrames(30);
    EXPECT_EQ(counting->residueTimeIndex, left); // a cleared level's countdown cannot fail it
}

// A write is first raised to at least 0 and then compared with the full score. With a full score
// of -2, writing -1 stores 0, and 0 is above -2, so the level clears. There is no upper limit: 25
// of 10 stays 25.
TEST_F(CollectionLevelTest, ScoreWritesClampAtZeroAndClearFromAtOrAboveTheFullScore) {
    struct Case {
        int fullScore, write, stored;
        bool clears;
        const char* text;
    } cases[] = {
        {10, -3, 0, false, "0/10"}, {10, 9, 9, false, "9/10"}, {10, 10, 10, true, "10"},
        {10, 25, 25, true, "25"},   {0, 0, 0, true, "0"},      {-2, -1, 0, true, "0"},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Level");
        auto* level = go->AddComponent<CountingLevel>();
        level->thisType = LevelType::PeaMap2;
        level->FullScoreNum = c.fullScore;
        level->levelScore(c.write);
        EXPECT_EQ(level->levelScore(), c.stored) << c.fullScore << " " << c.write;
        EXPECT_EQ(level->clears, c.clears ? 1 : 0) << c.fullScore << " " << c.write;
        EXPECT_EQ(scoreText->text(), c.text) << c.fullScore << " " << c.write;
        // Removed at once, so no level from an earlier row is left when the next one writes to the
        // shared score text.
        DestroyImmediate(go);
    }
}

TEST_F(CollectionLevelTest, TheCountdownRunsOnScaledTimeAndShowsWholeSecondsLeft) {
    auto* level = Load<PeaLevel2>(SceneName::PeaMap2);
    ASSERT_NE(level, nullptr);
    engine.RunFrames(30);
    EXPECT_EQ(level->residueTimeIndex, 0.f); // not before the loading screen starts it
    // Refills the remaining time and starts the countdown; one frame then takes off 1/60 s.
    level->ResetCountDown();
    EXPECT_EQ(level->residueTimeIndex, 60.f);
    engine.RunFrames(1);
    EXPECT_EQ(countDownText->text(), "倒计时  00:59");
    EXPECT_NEAR(level->residueTimeIndex, 60.f - 1.f / 60, 1e-4);

    Time::timeScale(0);
    engine.RunFrames(120);
    EXPECT_NEAR(level->residueTimeIndex, 60.f - 1.f / 60, 1e-4); // the death dialog freezes it
    Time::timeScale(1);

    level->residueTimeIndex = 60.01f;
    engine.RunFrames(1);
    EXPECT_EQ(countDownText->text(), "倒计时  00:59"); // 59.99 s left
    // One frame leaves about 0.99 s. The fraction is dropped, not rounded, so the display reads
    // 00:00 before the time has run out.
    level->residueTimeIndex = 1.01f;
    engine.RunFrames(1);
    EXPECT_EQ(countDownText->text(), "倒计时  00:00");
}

TEST_F(CollectionLevelTest, RunningOutOfTimeRecordsTheSceneThenUnloadsItAndOpensTheFailurePanelOnce) {
    auto* level = Load<PeaLevel2>(SceneName::PeaMap2);
    ASSERT_NE(level, nullptr);
    // Must come before ResetCountDown, which takes the remaining time from it.
    level->fullTimeNum = 0.5f;
    level->ResetCountDown();
    // Cleared first, so the name found later must have been recorded by the failure.
    start.over->lastLevelName = SceneName::无;
    // Half a second is about 30 frames; the limit of 40 leaves some slack and ends the loop if the
    // level never fails.
    for (int i = 0; i < 40 && start.gm->nowLevel; ++i) engine.RunFrames(1);
    EXPECT_EQ(start.over->lastLevelName, SceneName::PeaMap2);
    EXPECT_EQ(start.gm->nowMapSceneName, SceneName::无);
    EXPECT_EQ(start.pm->nowOpenPanel, PanelType::GameOverPanel);
    EXPECT_FALSE(start.gm->nowLevel);
    EXPECT_EQ(SceneManager::GetSceneByName("PeaMap2"), nullptr);
}
