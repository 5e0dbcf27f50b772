/*
 * Checks what props do when used, on the loaded PeaMap2 level with its score set to 10. The tests
 * look props up by name, call TryToInterAction directly instead of staging a collision, and then
 * read the score, the object's active state, the captured log or the player's jump time. Frames
 * are run between steps wherever removal, respawning or particles need time to pass.
 */
#include "../levels/LevelsFixture.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/props/Pea.h"
#include "game/props/SplitPea.h"
#include "game/race/RaceLevel.h"

#include <set>

using namespace pea;
using namespace pea::test;

namespace {

// Records the order in which beans are switched on.
std::vector<std::string> g_activations;
// Writes to a global list because the order across several beans matters, which no single
// component could show.
struct ActivationRecorder : Component {
    PEA_COMPONENT(ActivationRecorder, Component)
    void OnEnable() override { g_activations.push_back(gameObject()->name()); }
};
PEA_REGISTER(ActivationRecorder) {}

struct PropsTest : LevelsFixture {
    PeaLevel2* level = nullptr;
    void SetUp() override {
        level = Load<PeaLevel2>(SceneName::PeaMap2);
        ASSERT_NE(level, nullptr);
        // A full score of 100 leaves room for small beans to add up without clearing the level,
        // and a start of 10 lets a loss show as well as a gain.
        level->FullScoreNum = 100;
        level->levelScore(10);
    }
    // Returns "?" unless the renderer has exactly one material and "none" if that one is null, so
    // either case shows up as a plain mismatch in the test output.
    std::string Look(const std::string& bean) {
        auto* mesh = Obj(bean + "/Model")->GetComponent<MeshRenderer>();
        if (mesh->sharedMaterials().size() != 1) return "?";
        return mesh->sharedMaterial() ? mesh->sharedMaterial()->resourcePath : "none";
    }
};

} // namespace

// Scores in the table are totals counted from 10, so 13 means the bean added 3. Max stands last
// because it fills the score and clears the level; the other rows run before that happens.
TEST_F(PropsTest, EachBeanKindAddsItsScoreAndWearsItsLook) {
    struct Case {
        const char* bean;
        int score;
        const char* look;
    } cases[] = {
        {"Single3", 13, "NewPeaLevel/SingleLevel_3"}, {"Double2", 12, "NewPeaLevel/level_2"},
        {"Liquid4", 14, "NewPeaLevel/SingleLevel_1"}, // keeps the look the prefab gives it
        {"Respawn", 11, "NewPeaLevel/SingleLevel_1"}, {"Max", 100, "NewPeaLevel/SingleLevel_Infinity"},
    };
    for (const Case& c : cases) {
        level->levelScore(10);
        // The look is read before the bean is used, since using it hides or removes it.
        EXPECT_EQ(Look(c.bean), c.look) << c.bean;
        Get<ActionProp>(c.bean)->TryToInterAction();
        EXPECT_EQ(level->levelScore(), c.score) << c.bean;
    }
    EXPECT_EQ(Look("Random"), "NewPeaLevel/SingleLevel_Random");
    // A Liquid bean keeps what its renderer had: here the winged model's own parts.
    EXPECT_EQ(Obj("JumpBean/Model")->GetComponent<MeshRenderer>()->sharedMaterials().size(), 4u);
    EXPECT_TRUE(level->isClear); // the max bean filled the score
}

TEST_F(PropsTest, RandomBeansDrawFromMinusFiveToFiveAndNeverTakeTheScoreBelowZero) {
    std::set<int> seen;
    // A fixed seed makes the 200 draws the same on every run, so the demand that all 11 values
    // from -5 to 5 turn up cannot fail by chance.
    Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        // Each clone already holds its own draw when Instantiate returns, and is destroyed at once
        // so that clones do not pile up.
        GameObject* bean = Instantiate(Obj("Random"));
        int value = bean->GetComponent<Pea>()->scoreNum;
        EXPECT_GE(value, -5);
        EXPECT_LE(value, 5);
        seen.insert(value);
        DestroyImmediate(bean);
    }
    EXPECT_EQ(seen.size(), 11u);
    auto* bean = Get<Pea>("Random");
    // 3 - 5 would be -2, so a result of 0 shows the lower limit at work.
    bean->scoreNum = -5;
    level->levelScore(3);
    bean->TryToInterAction();
    EXPECT_EQ(level->levelScore(), 0);
}

TEST_F(PropsTest, APropReactsOnceAndIsGoneAtTheEndOfTheFrame) {
    auto* bean = Get<ActionProp>("Single3");
    // Without the guard against a second use, the score would reach 16 instead of 13.
    bean->TryToInterAction();
    bean->TryToInterAction(); // a contact and a trigger in the same step
    EXPECT_EQ(level->levelScore(), 13);
    engine.RunFrames(1);
    EXPECT_FALSE(Find("Single3"));

    LogCapture log;
    auto* mine = Get<ActionProp>("Double2");
    // Changing the type on a live bean is enough to reach the withdrawn branch. Two uses must log
    // its message once and leave the score at 13.
    mine->thisType = PropType::LandMineTrap;
    mine->TryToInterAction();
    mine->TryToInterAction();
    EXPECT_EQ(log.Count("废案类型"), 1);
    engine.RunFrames(1);
    EXPECT_TRUE(Find("Double2")); // the withdrawn kind stays
    EXPECT_EQ(level->levelScore(), 13);
}

TEST_F(PropsTest, AWallBreaksAndABalloonBurstsIntoScrapsThatOutliveIt) {
    Get<ActionProp>("Wall")->TryToInterAction();
    Get<ActionProp>("Balloon")->TryToInterAction();
    engine.RunFrames(1);
    EXPECT_FALSE(Find("Wall"));
    EXPECT_FALSE(Find("Balloon"));
    // The scraps are an object of their own, found after the balloon is gone. Their position is
    // compared with a fixed point, and 90 frames, or 1.5 s, is enough for them to vanish.
    auto* scraps = Get<ParticleSystem>("SkinBurst");
    ASSERT_NE(scraps, nullptr);
    EXPECT_GT(scraps->particleCount(), 0);
    EXPECT_NEAR(glm::distance(scraps->transform()->position(), Vector3(40, 1.5f, 0)), 0, 1e-4);
    engine.RunFrames(90);
    EXPECT_FALSE(Find("SkinBurst")); // gone once its particles are
}

TEST_F(PropsTest, ASplitBeanReleasesItsBeansInOrderAndTheyScoreAsUsual) {
    auto* split = Get<SplitPea>("Split/SplitPea");
    ASSERT_EQ(split->peas.size(), 4u);
    for (const Ref<Pea>& pea : split->peas) {
        EXPECT_FALSE(pea->gameObject()->activeSelf());
        // Added while the bean is inactive, so OnEnable has not run yet and first fires when the
        // split bean switches it on.
        pea->gameObject()->AddComponent<ActivationRecorder>();
    }
    // Reverse the list: the order must follow the list, not the scene.
    std::reverse(split->peas.begin(), split->peas.end());
    // The list is global and would otherwise carry over entries from before the split.
    g_activations.clear();
    split->TryToInterAction();
    EXPECT_EQ(g_activations,
              (std::vector<std::string>{"Released 4", "Released 3", "Released 2", "Released 1"}));
    engine.RunFrames(1);
    EXPECT_FALSE(Find("Split/SplitPea"));
    Get<ActionProp>("Split/Released 2")->TryToInterAction();
    EXPECT_EQ(level->levelScore(), 11);
}

TEST_F(PropsTest, ARespawningBeanComesBackAfterItsScaledWaitAndScoresAgain) {
    auto* bean = Get<Pea>("Respawn");
    GameObject* go = bean->gameObject();
    bean->TryToInterAction();
    EXPECT_EQ(level->levelScore(), 11);
    EXPECT_FALSE(go->activeSelf());
    // The wait is 0.5 s of scaled time. 120 frames at scale 0 add nothing to it; then 24 frames
    // give 0.4 s, still short, and 9 more make 0.55 s, just past it.
    Time::timeScale(0);
    engine.RunFrames(120); // paused: stays hidden
    EXPECT_FALSE(go->activeSelf());
    Time::timeScale(1);
    engine.RunFrames(24); // 0.4 s
    EXPECT_FALSE(go->activeSelf());
    engine.RunFrames(9);
    EXPECT_TRUE(go->activeSelf());
    // The flag must be cleared on return, or the second use would be ignored and the score would
    // stay at 11.
    EXPECT_FALSE(bean->isInvoke);
    bean->TryToInterAction();
    EXPECT_EQ(level->levelScore(), 12);
}

TEST_F(PropsTest, TheInfiniteJumpBeanAddsFifteenSecondsEachTimeAndNoScore) {
    auto* bean = Get<Pea>("JumpBean");
    float before = player()->infiJumpTime;
    bean->TryToInterAction();
    EXPECT_NEAR(player()->infiJumpTime, before + 15.f, 1e-4);
    EXPECT_EQ(level->levelScore(), 10);
    // 902 frames is just over 15 s, enough for the bean to return. The jump time is then read
    // afresh, so the check does not depend on how much of it has run down.
    engine.RunFrames(60 * 15 + 2);
    ASSERT_TRUE(bean->gameObject()->activeSelf());
    float left = player()->infiJumpTime;
    bean->TryToInterAction();
    EXPECT_NEAR(player()->infiJumpTime, left + 15.f, 1e-4);
}

TEST_F(PropsTest, ARespawningBeanWhoseLevelUnloadsDuringItsWaitTouchesNothing) {
    Get<Pea>("JumpBean")->TryToInterAction(); // back after 15 s
    Get<Pea>("Respawn")->TryToInterAction();  // back after 0.5 s
    engine.RunFrames(10);
    LogCapture log;
    level->LevelOver(); // unloads the level scene and leaves the HUD
    // 16 s outlasts both waits, so each one comes due after its bean's level has been unloaded.
    engine.RunFrames(60 * 16);
    EXPECT_FALSE(start.gm->nowLevel);
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
    EXPECT_TRUE(start.gm->gameObject()->activeSelf()); // the manager that ran the waits is fine
}

TEST_F(PropsTest, ABeanOutsideACollectionLevelLogsAndScoresNothing) {
    GameObject* race = GameObject::Create("Race");
    // Adding the race level makes it the current level, as the next check confirms, while the
    // beans of the collection level are still loaded.
    race->AddComponent<RaceLevel>()->thisType = LevelType::RaceMap;
    ASSERT_EQ(start.gm->nowLevel.get(), race->GetComponent<RaceLevel>());
    // Cleared beforehand so that a hint shown by the bean would be noticed.
    start.hud->hintPanel->hintMarkDic[HintType::通关提示] = false;
    LogCapture log;
    Get<ActionProp>("Single3")->TryToInterAction();
    EXPECT_EQ(log.Count("类型错误"), 1);
    EXPECT_FALSE(start.hud->hintPanel->hintMarkDic[HintType::通关提示]);
    EXPECT_TRUE(countDownText->gameObject()->activeSelf());
    EXPECT_EQ(level->levelScore(), 10);
}
