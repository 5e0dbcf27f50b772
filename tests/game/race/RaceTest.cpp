/*
 * Runs computer racers over a course loaded from a JSON scene and checks how they choose stage
 * targets, wander, jump, finish and stand still while time is stopped. Each fixture test owns an
 * engine and a freshly loaded course. Some tests then use Arrive to put a racer straight onto a
 * target and step a set number of frames, so the timings are frame counts at 60 to the second. The
 * draw test builds two courses one after the other to compare them, and the last test lets the
 * racers run from start to finish untouched.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/scene/SceneLoader.h"
#include "game/race/AI_Race.h"
#include "game/race/RaceLevel.h"
#include "game/race/TargetPos.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

struct RaceCourse {
    RaceLevel* level = nullptr;
    std::vector<AI_Race*> racers;

    explicit RaceCourse(Engine& engine) {
        engine.System<NavigationSystem>().cacheFolder.clear();
        Scene& s = engine.CreateScene("RaceCourse");
        LoadResult r = SceneLoader::LoadFile(std::string(PEA_TEST_DATA) + "/game/race/RaceCourse.json", s);
        // The ASSERT macros cannot be used in a constructor, so a failed load is only recorded and
        // construction goes on. The check for an empty error list is needed because front() on an
        // empty vector is undefined.
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        engine.ActivateLoaded(r.roots);
        level = FindObjectOfType<RaceLevel>();
        racers = FindObjectsOfType<AI_Race>();
        engine.RunFrames(1); // the racers' first-frame step
    }
    // Scans by object name and returns the first match, or null. Arrive dereferences the result at
    // once, so a name passed on to it must exist in the course file.
    TargetPos* Target(const char* name) const {
        for (TargetPos* t : FindObjectsOfType<TargetPos>())
            if (t->name() == name) return t;
        return nullptr;
    }
};

struct RaceTest : ::testing::Test {
    Engine engine;
    // Must stay below engine: members are built in declaration order, and the course needs a
    // finished engine to load into.
    RaceCourse course{engine};

    /// Puts a racer on a stage target as if it had just walked there.
    void Arrive(AI_Base* racer, TargetPos* target, int stage) {
        racer->jumpClod = 1000; // keep the timed jumps out of the way
        // State, stage, both target points and the cleared complete flag are set together, as the
        // racer's next step reads them as one picture of an arrival.
        racer->nowTargetState = TargetState::target;
        racer->nowTargetStage = stage;
        racer->finalTargetPoint = target;
        racer->nowTargetPoint = target->position();
        racer->complete = false;
        // ASSERT in a helper leaves only the helper, so after a failed warp the test body still
        // runs on with the failure recorded.
        ASSERT_TRUE(racer->agent->Warp(target->position()));
    }
    // A racer that has finished is switched off in the hierarchy, which is how the tests tell that
    // it has left the course.
    static bool Runs(AI_Base* r) { return r->gameObject()->activeInHierarchy(); }
};

// Loads a course of its own for each call and returns names rather than pointers, because the
// targets are gone once the local engine is destroyed.
std::vector<std::string> Draws(const std::vector<int>& stages) {
    Engine engine;
    RaceCourse course(engine);
    std::vector<std::string> names;
    for (int stage : stages) {
        Random::Range(0, 1000); // other users of the generator must not change the draws
        names.push_back(course.level->GetPosByStage(stage)->name());
    }
    return names;
}

} // namespace

TEST_F(RaceTest, StageQueriesComeFromTheirListAndStrayStagesFromTheLast) {
    ASSERT_TRUE(course.level);
    RaceLevel& level = *course.level;
    level.randomIndex = 100; // past what the racers asked for while loading
    struct Case {
        int stage;
        std::vector<std::string> allowed;
        bool error;
    } cases[] = {
        {1, {"Stage1"}, false},      {2, {"Stage2 left", "Stage2 right"}, false},
        {3, {"Stage3 jump"}, false}, {5, {"Finish"}, false},
        {6, {"Finish"}, true},       {0, {"Finish"}, true},
    };
    // Eight queries for each stage, since stage 2 has two valid answers and a single draw would
    // show only one of them. The capture inside the loop is new for each query, so an error from
    // one cannot count for the next.
    for (const Case& c : cases)
        for (int i = 0; i < 8; ++i) {
            LogCapture log;
            TargetPos* t = level.GetPosByStage(c.stage);
            ASSERT_TRUE(t) << "stage " << c.stage;
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), t->name()), c.allowed.end())
                << "stage " << c.stage << " gave " << t->name();
            EXPECT_EQ(log.Contains("超出查询范围"), c.error) << "stage " << c.stage;
        }
    // Each query moves the index on by one, stray stages included: 6 cases of 8 queries take it
    // from 100 to 148.
    EXPECT_EQ(level.randomIndex, 100 + 6 * 8);

    // A stage within range whose list is empty differs from a stray stage: it does not fall back
    // on the last list but gives null and logs one error.
    level.targetPosList4.clear();
    LogCapture log;
    EXPECT_EQ(level.GetPosByStage(4), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST(RaceLevelDraws, TwoLoadsAskingTheSameQueriesGetTheSameTargets) {
    // Eleven queries for stage 2 with one for stage 3 between them, so the repeat must also hold
    // when the queries change lists.
    std::vector<int> stages{2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2};
    std::vector<std::string> first = Draws(stages), second = Draws(stages);
    EXPECT_EQ(first, second);
    // Both stage-2 points come up, so the sameness is not a list of one.
    EXPECT_NE(std::count(first.begin(), first.end(), "Stage2 left"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "Stage2 right"), 0);
}

TEST_F(RaceTest, RacersWanderFirstThenTakeTheirFirstStageTargetFromStageTwo) {
    ASSERT_EQ(course.racers.size(), 2u);
    for (AI_Race* r : course.racers) {
        EXPECT_EQ(r->type, CharacterType::AI);
        EXPECT_EQ(r->nowTargetState, TargetState::random);
        ASSERT_FALSE(r->waitRPList.empty());
        EXPECT_LE(r->waitRPList.size(), 2u);
        // Each random point is pushed out past the inner bound along both axes.
        Vector3 from = r->transform()->position();
        // The points form a chain: the first is measured from the racer and each later one from
        // the point before it. This works because only one frame has run, so the racer still
        // stands about where it drew them.
        for (const Vector3& p : r->waitRPList) {
            EXPECT_GE(std::abs(p.x - from.x), r->findRPMinRadius - 1e-4f);
            EXPECT_LE(std::abs(p.x - from.x), r->findRPMaxRadius + 1e-4f);
            EXPECT_GE(std::abs(p.z - from.z), r->findRPMinRadius - 1e-4f);
            EXPECT_FLOAT_EQ(p.y, from.y);
            from = p;
        }
    }
    // Allows up to ten seconds but stops once both racers have a target. Running on could take a
    // racer past stage 2 and break the stage check below.
    for (int frame = 0; frame < 600; ++frame) {
        engine.RunFrames(1);
        bool all = true;
        for (AI_Race* r : course.racers) all = all && r->nowTargetState == TargetState::target;
        if (all) break;
    }
    for (AI_Race* r : course.racers) {
        ASSERT_EQ(r->nowTargetState, TargetState::target) << r->name();
        EXPECT_EQ(r->nowTargetStage, 2);
        ASSERT_TRUE(r->finalTargetPoint);
        EXPECT_TRUE(r->finalTargetPoint->name().starts_with("Stage2")) << r->finalTargetPoint->name();
    }
}

TEST_F(RaceTest, AtAJumpPointTheRacerHeadsOnAtOnceAndJumpsHalfASecondLater) {
    AI_Race* r = course.racers[0];
    Arrive(r, course.Target("Stage3 jump"), 3);
    // One frame is enough for the arrival to be noticed and the next stage to be taken; the jump
    // itself is still waiting.
    engine.RunFrames(1);
    EXPECT_EQ(r->nowTargetState, TargetState::target); // no wandering at a jump point
    EXPECT_EQ(r->nowTargetStage, 4);
    EXPECT_EQ(r->finalTargetPoint.get(), course.Target("Stage4"));
    EXPECT_NE(r->nowAIState, AIState::Jump);
    engine.RunFrames(25); // 0.43 s after arriving
    EXPECT_NE(r->nowAIState, AIState::Jump);
    // 1 + 25 + 6 frames make 32, or 0.53 s, just past the half second; the check before it stood
    // at 26 frames.
    engine.RunFrames(6); // 0.53 s
    EXPECT_EQ(r->nowAIState, AIState::Jump);
    // The jump has no clip here, so it ends after its 0.1 s lead; the cooldown restarts in [4, 6].
    engine.RunFrames(12);
    EXPECT_EQ(r->nowAIState, AIState::Run);
    // 44 frames, or 0.73 s, have passed since the arrival. A cooldown restarted at 0.5 s at the
    // earliest has lost at most about 0.23 s, hence the 0.25 allowed below 4.
    EXPECT_GE(r->jumpClod, 4.f - 0.25f);
    EXPECT_LE(r->jumpClod, 6.f);
}

TEST_F(RaceTest, AtTheFinishTheRacerLeavesAndAPendingJumpNeverRuns) {
    AI_Race* r = course.racers[0];
    Arrive(r, course.Target("Finish"), 5);
    // Queued before the arrival is handled, so the racer is switched off with the jump still 0.3 s
    // away. The 61 frames that follow last over a second, long enough for the jump to show if it
    // survived.
    r->StartCoroutine(r->LagJump(0.3f));
    engine.RunFrames(1);
    EXPECT_FALSE(Runs(r));
    engine.RunFrames(60);
    EXPECT_NE(r->nowAIState, AIState::Jump);
}

TEST_F(RaceTest, RacersFreezeWhileTimeIsStoppedAndGoOnAfter) {
    // A second of normal running first, so that it is moving racers that get frozen.
    engine.RunFrames(60);
    struct Snapshot {
        Vector3 at;
        float jumpClod, waitRP;
    };
    auto snap = [&] {
        std::vector<Snapshot> s;
        for (AI_Race* r : course.racers)
            s.push_back({r->transform()->position(), r->jumpClod, r->waitRPdefuseTime});
        return s;
    };
    Time::timeScale(0);
    auto before = snap();
    engine.RunFrames(120);
    auto frozen = snap();
    for (size_t i = 0; i < before.size(); ++i) {
        // Exact comparison is meant here: a frame with time stopped must add nothing at all, not
        // merely very little.
        EXPECT_EQ(frozen[i].at, before[i].at);
        EXPECT_EQ(frozen[i].jumpClod, before[i].jumpClod);
        EXPECT_EQ(frozen[i].waitRP, before[i].waitRP);
    }
    Time::timeScale(1);
    engine.RunFrames(30);
    auto after = snap();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_GT(Distance(after[i].at, before[i].at), 0.5f);
        // Holds as long as no jump falls in this half second, because a jump sets the cooldown up
        // again.
        EXPECT_LT(after[i].jumpClod, before[i].jumpClod);
    }
}

TEST_F(RaceTest, EveryRacerRunsTheCourseToTheFinish) {
    const int limit = 60 * 60; // a minute of game time for a 56 m course
    // -1 stands for not finished yet; otherwise the entry keeps the first frame on which the racer
    // was gone, and later frames leave it alone.
    std::vector<int> finishedAt(course.racers.size(), -1);
    for (int frame = 1; frame <= limit; ++frame) {
        engine.RunFrames(1);
        bool all = true;
        for (size_t i = 0; i < course.racers.size(); ++i) {
            if (finishedAt[i] < 0 && !Runs(course.racers[i])) finishedAt[i] = frame;
            all = all && finishedAt[i] >= 0;
        }
        if (all) break;
    }
    for (size_t i = 0; i < course.racers.size(); ++i) {
        std::printf("%s finished after %.2f s\n", course.racers[i]->name().c_str(), finishedAt[i] / 60.0);
        EXPECT_GE(finishedAt[i], 0) << course.racers[i]->name() << " stuck at stage "
                                    << course.racers[i]->nowTargetStage;
        // Leaving the course does not reset the stage, so it still reads 5 on the inactive racer.
        EXPECT_EQ(course.racers[i]->nowTargetStage, 5);
    }
}
