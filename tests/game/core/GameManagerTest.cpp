/*
 * Checks the game manager against a start scene built in code. The tests cover what it reads from
 * and writes to PlayerPrefs, how a coin change reaches the labels, what happens to a duplicate or
 * destroyed manager, and how levels are opened and removed. Each test calls Boot, which builds the
 * scene and runs one frame; values meant to be found in the store have to be written before that
 * call. Later effects are read either at once, where the manager must act synchronously, or after
 * more frames.
 */
#include "../GameFixture.h"

#include "engine/scene/SceneManager.h"
#include "game/core/PrefKeys.h"

using namespace pea;
using namespace pea::test;

namespace {
struct GameManagerTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the start scene goes before the
    // engine it was built in, and the assets outlive both.
    GameAssets assets;
    Engine engine;
    StartScene start;
    void Boot(bool standIn = true) {
        start.Build(engine, standIn);
        engine.RunFrames(1);
    }
};
} // namespace

TEST_F(GameManagerTest, AnEmptyStoreStartsWithNoCoinsAndBothSwitchesOnAndSavesThem) {
    Boot();
    EXPECT_EQ(start.gm->coinNum(), 0);
    EXPECT_TRUE(start.gm->voiceSwtich());
    EXPECT_TRUE(start.gm->soundSwtich());
    // The fallback of -1 tells a missing key from a stored 0, so this passes only if the manager
    // really wrote the value.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::coinNum, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::voiceSwtich, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::soundSwtich, -1), 1);
    EXPECT_EQ(start.coinTexts[0]->text(), "0");
    EXPECT_EQ(start.settings[1]->voiceSwtichText->text(), "开");
}

TEST_F(GameManagerTest, StoredValuesAreReadOnceAndOnlyOneMeansOn) {
    PlayerPrefs::SetInt(PrefKeys::coinNum, 250);
    // Neither 0 nor 1: it must read as off, and the store must end up holding 0 instead of 2.
    PlayerPrefs::SetInt(PrefKeys::voiceSwtich, 2);
    PlayerPrefs::SetInt(PrefKeys::soundSwtich, 0);
    Boot();
    EXPECT_EQ(start.gm->coinNum(), 250);
    EXPECT_FALSE(start.gm->voiceSwtich());
    EXPECT_FALSE(start.gm->soundSwtich());
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::voiceSwtich), 0); // written back through the property
    for (auto* s : start.settings) {
        EXPECT_EQ(s->voiceSwtichText->text(), "关");
        EXPECT_EQ(s->soundSwtichText->text(), "关");
    }
}

TEST_F(GameManagerTest, CoinsRewriteAllThreeLabelsEvenOnHiddenPanels) {
    Boot();
    EXPECT_FALSE(start.over->gameObject()->activeSelf());
    start.gm->coinNum(1234);
    for (auto* t : start.coinTexts) EXPECT_EQ(t->text(), "1234");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::coinNum), 1234);
}

TEST_F(GameManagerTest, ASecondGameManagerDestroysItselfAndLogs) {
    Boot();
    LogCapture log;
    GameObject* second = GameObject::Create("GameManager2");
    second->AddComponent<GameManager>();
    // A Ref reads as empty once its object is destroyed, so it can be tested after the frame, when
    // the raw pointer may dangle.
    Ref<GameObject> h(second);
    engine.RunFrames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(GameManager::instance.get(), start.gm);
    EXPECT_TRUE(log.Contains("双重控制器"));
}

TEST_F(GameManagerTest, InstanceReadsEmptyOnceItsObjectIsGone) {
    Boot();
    ASSERT_TRUE(GameManager::instance);
    // Takes effect without a frame, which is why the instance can be checked on the next line.
    DestroyImmediate(start.gm->gameObject());
    EXPECT_FALSE(GameManager::instance);
}

TEST_F(GameManagerTest, LoadLevelOpensTheLoadingScreenAndHandsItTheLevel) {
    Boot();
    start.gm->LoadLevel(SceneName::RaceMap);
    EXPECT_EQ(start.pm->nowOpenPanel, PanelType::LoadingPanel);
    EXPECT_TRUE(start.loading->gameObject()->activeSelf());
    // The cast is unchecked and relies on Boot having been called with standIn true, which puts
    // the recording panel in the scene.
    EXPECT_EQ(static_cast<RecordingLoadingPanel*>(start.loading)->asked,
              (std::vector<SceneName>{SceneName::RaceMap}));
}

TEST_F(GameManagerTest, RemoveLevelForgetsTheSceneAtOnce) {
    Boot();
    start.gm->RemoveLevel(); // nothing loaded: nothing happens
    EXPECT_EQ(start.gm->nowMapSceneName, SceneName::无);
    SceneManager::LoadScene("PeaMap", LoadSceneMode::Additive);
    engine.RunFrames(1);
    // The scene was loaded directly through SceneManager, so the name that RemoveLevel goes by has
    // to be set by hand.
    start.gm->nowMapSceneName = SceneName::PeaMap;
    start.gm->RemoveLevel();
    EXPECT_EQ(start.gm->nowMapSceneName, SceneName::无);
    // The name is cleared within the call, but the scene itself needs some frames to unload.
    for (int i = 0; i < 5; ++i) engine.RunFrames(1);
    EXPECT_EQ(SceneManager::GetSceneByName("PeaMap"), nullptr);
}

TEST_F(GameManagerTest, MenuLightsFollowTheSwitch) {
    Boot();
    GameObject* lamp = GameObject::Create("lamp");
    start.gm->menuLights.emplace_back(lamp->AddComponent<Light>());
    start.gm->menuLights.emplace_back(nullptr); // an empty entry is skipped
    start.gm->LightSwtich(false);
    // The switch acts on the light's whole game object, not only on the Light component.
    EXPECT_FALSE(lamp->activeSelf());
    start.gm->LightSwtich(true);
    EXPECT_TRUE(lamp->activeSelf());
}

TEST_F(GameManagerTest, VideoRewardsRunAtOnceWithoutAPhoneHost) {
    Boot();
    int rewarded = 0;
    LogCapture log;
    start.gm->OpenVideo([&] { ++rewarded; });
    // No frame has run since the call, so the callback must have been invoked inside OpenVideo.
    EXPECT_EQ(rewarded, 1);
    start.gm->ChangeState(4);
    EXPECT_TRUE(log.Contains("openVideo"));
    EXPECT_TRUE(log.Contains("changeState4"));
}
