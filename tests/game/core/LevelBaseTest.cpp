/*
 * Tests what the levels have in common: registering with the game manager, waiting for the player,
 * ending in a clear or a failure, converting to a concrete level type, and controlling the music.
 * The fixture boots the start scene in its constructor, so a manager is already running when a
 * test adds a level or loads a scene that contains one. Most tests put a bare level component on
 * an empty object; the last one goes through the real loading panel and follows the whole path
 * from LoadLevel to the open HUD.
 */
#include "../GameFixture.h"

#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "game/levels/PeaLevel.h"
#include "game/levels/PeaLevel2.h"
#include "game/player/Player.h"
#include "game/race/RaceLevel.h"

using namespace pea;
using namespace pea::test;

namespace {
struct LevelTest : ::testing::Test {
    GameAssets assets;
    Engine engine;
    StartScene start;
    LevelTest() {
        start.Build(engine, true);
        engine.RunFrames(1);
    }
    // thisType is set only after AddComponent returns, so code that runs while the component is
    // being added does not see it yet. Registration with the game manager happens in that phase,
    // as the first test reads nowLevel without running a frame.
    template <class L> L* MakeLevel(LevelType type) {
        GameObject* go = GameObject::Create("Level");
        auto* level = go->AddComponent<L>();
        level->thisType = type;
        return level;
    }
};
} // namespace

TEST_F(LevelTest, ALevelRegistersItselfTurnsTheMenuLightsOffAndOwnsALoopingMusicSource) {
    GameObject* lamp = GameObject::Create("lamp");
    start.gm->menuLights.emplace_back(lamp->AddComponent<Light>());
    auto* level = MakeLevel<PeaLevel>(LevelType::PeaMap);
    EXPECT_EQ(start.gm->nowLevel.get(), level);
    EXPECT_FALSE(lamp->activeSelf());
    ASSERT_TRUE(level->thisSource);
    EXPECT_TRUE(level->thisSource->loop);
    EXPECT_TRUE(level->thisSource->playOnEnable);
}

TEST_F(LevelTest, TheInitRoutineWaitsForALatePlayerAndPutsItOnTheStartPoint) {
    auto* level = MakeLevel<PeaLevel>(LevelType::PeaMap);
    GameObject* point = GameObject::Create("start");
    point->transform()->position({5, 2, 1});
    point->transform()->rotation(Euler(0, 90, 0));
    level->originalPointT = point->transform();
    // Set to true so that the check at the end can tell a reset by the routine from an entry that
    // was never touched.
    start.hud->hintPanel->hintMarkDic[HintType::开始引导] = true;
    level->StartCoroutine(level->LevelInit());
    engine.RunFrames(10);
    // With no player the routine is still waiting after ten frames, yet the revive point below is
    // already set, so that assignment comes before the wait.
    EXPECT_FALSE(level->baseInitCompelete);
    EXPECT_EQ(level->lastRevivePoint.get(), point->transform());
    GameObject* playerObj = GameObject::Create("Player");
    playerObj->AddComponent<Player>();
    engine.RunFrames(2);
    EXPECT_TRUE(level->baseInitCompelete);
    Vector3 p = playerObj->transform()->position();
    EXPECT_NEAR(glm::distance(p, Vector3(5, 2, 1)), 0, 1e-5);
    EXPECT_NEAR(playerObj->transform()->eulerAngles().y, 90, 1e-3);
    EXPECT_FALSE(start.hud->hintPanel->hintMarkDic[HintType::开始引导]);
    EXPECT_EQ(start.hud->hintPanel->hintMarkDic.size(), 11u);
}

TEST_F(LevelTest, ClearAndFailRecordTheSceneNameBeforeItIsUnloaded) {
    SceneManager::LoadScene("RaceMap", LoadSceneMode::Additive);
    engine.RunFrames(1);
    start.gm->nowMapSceneName = SceneName::RaceMap;
    // This level came with the loaded scene and registered itself, so it disappears when the scene
    // is unloaded. The pointer must not be used after the frames below.
    LevelBase* level = start.gm->nowLevel.get();
    ASSERT_NE(level, nullptr);
    level->LevelClear();
    EXPECT_TRUE(level->isClear);
    // The panel holds RaceMap although the manager's own name is already cleared. If the level
    // were removed first, the panel would record the cleared name instead.
    EXPECT_EQ(start.clear->lastLevelName, SceneName::RaceMap);
    EXPECT_EQ(start.gm->nowMapSceneName, SceneName::无);
    EXPECT_EQ(start.pm->nowOpenPanel, PanelType::GameClearPanel);
    engine.RunFrames(5);
    EXPECT_FALSE(start.gm->nowLevel); // unloaded with its scene

    auto* again = MakeLevel<RaceLevel>(LevelType::RaceMap);
    again->isClear = true;
    // Set by hand with no such scene loaded; it differs from RaceMap, so a name left over from the
    // clear above would be noticed.
    start.gm->nowMapSceneName = SceneName::PeaMap2;
    again->LevelOver();
    EXPECT_TRUE(again->isClear); // a failure after a clear leaves it cleared
    EXPECT_EQ(start.over->lastLevelName, SceneName::PeaMap2);
    EXPECT_EQ(start.pm->nowOpenPanel, PanelType::GameOverPanel);
}

TEST_F(LevelTest, ConversionsAcceptTheirKindsAndOtherwiseLogAndGiveAPlaceholder) {
    auto* second = MakeLevel<PeaLevel2>(LevelType::PeaMap2);
    LogCapture log;
    EXPECT_EQ(second->FindPeaBase(), second);
    EXPECT_EQ(second->FindPeaLevel2(), second);
    EXPECT_EQ(log.ErrorCount(), 0);
    PeaLevel* wrong = second->FindPeaLevel();
    // A failed conversion returns a placeholder, not null, so a caller cannot detect it with a
    // null check. The signs are the logged error and the missing game object.
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(log.Count("类型错误"), 1);
    EXPECT_EQ(wrong->gameObject(), nullptr); // belongs to no object
    EXPECT_EQ(wrong->fullTimeNum, 0.f);      // and holds its initial values
    auto* race = MakeLevel<RaceLevel>(LevelType::RaceMap);
    EXPECT_EQ(race->FindRaceLevel(), race);
    // A race level is not a pea level, so this adds the second error; FindRaceLevel just before it
    // added none.
    EXPECT_NE(race->FindPeaBase(), nullptr);
    EXPECT_EQ(log.Count("类型错误"), 2);
}

TEST_F(LevelTest, PausingTheLevelMusicRestartsItFromTheBeginning) {
    auto* level = MakeLevel<PeaLevel>(LevelType::PeaMap);
    level->StopLevelVoice(); // no clip yet: nothing happens
    EXPECT_TRUE(level->thisSource->enabled());
    start.am->PlayVoiceByType(BGM_Type::场景背景音, level->thisSource.get(), true);
    engine.RunFrames(60);
    // Sixty frames are about one second of playback, far enough from the start for a resume and a
    // restart to give different times.
    EXPECT_GT(level->thisSource->time(), 0.5f);
    level->StopLevelVoice();
    EXPECT_FALSE(level->thisSource->isPlaying());
    level->ReStartLevelVoice();
    EXPECT_TRUE(level->thisSource->isPlaying());
    // Had the music resumed where it stopped, the time would still be above 0.5.
    EXPECT_LT(level->thisSource->time(), 0.05f);
}

TEST_F(LevelTest, TheLoadingScreenHoldsAtLeastTwoSecondsThenOpensTheHudAndStartsTheCountdown) {
    // Swap the recorder for the real loading screen.
    GameObject* lpObj = GameObject::Create("RealLoading", start.pm->canvas->transform());
    auto* real = lpObj->AddComponent<LoadingPanel>();
    real->thisType = PanelType::LoadingPanel;
    real->exWaitTime = 0.5f;
    // The panel manager holds the loading panel both in a field and in its dictionary, so both are
    // replaced; otherwise the two would point at different panels.
    start.pm->loadingPanel = real;
    start.pm->panelDic[PanelType::LoadingPanel] = real;

    start.gm->LoadLevel(SceneName::PeaMap);
    int frames = 0;
    // The cap of 600 frames makes a load that never finishes fail the checks below instead of
    // hanging the test.
    while (start.pm->nowOpenPanel != PanelType::ControllerPanel && frames < 600) {
        engine.RunFrames(1);
        ++frames;
    }
    EXPECT_GE(frames, 150); // 2 s + 0.5 s of 1/60 s frames
    // Five frames of slack over the 150 for the steps between the waits.
    EXPECT_LE(frames, 155);
    EXPECT_EQ(start.gm->nowMapSceneName, SceneName::PeaMap);
    auto* level = dynamic_cast<PeaLevel*>(start.gm->nowLevel.get());
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->startCountDown);
    // The loop stops on the frame that opens the HUD, so the countdown is already switched on but
    // nothing has been taken from its 90 seconds yet.
    EXPECT_EQ(level->residueTimeIndex, 90.f);

    // A race level opens the HUD too, but gets no countdown; the old level goes.
    start.gm->LoadLevel(SceneName::RaceMap);
    // The first load was bounded at 155 frames, so 200 leave room for this one to finish and for
    // the old scene to unload.
    for (int i = 0; i < 200; ++i) engine.RunFrames(1);
    EXPECT_EQ(start.pm->nowOpenPanel, PanelType::ControllerPanel);
    EXPECT_EQ(start.gm->nowLevel->thisType, LevelType::RaceMap);
    EXPECT_EQ(SceneManager::GetSceneByName("PeaMap"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("RaceMap"), nullptr);

    LogCapture log;
    // Called on the panel itself with the value that stands for no scene, which must be reported
    // once as an error.
    real->LoadLevel(SceneName::无);
    EXPECT_EQ(log.Count("类型错误"), 1);
}
