// The shipped race: its target lists, its navigation mesh, and a run in which
// every racer reaches the finish.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/GameManager.h"
#include "game/race/AI_Race.h"
#include "game/race/RaceLevel.h"
#include "game/race/TargetPos.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

// Loads the race scene into a bare engine with only a game manager beside it. The log capture is a
// member, so it is already listening when the constructor body loads the scene, and messages from
// loading count too.
struct RaceMapTest : ::testing::Test {
    Engine engine;
    RaceLevel* level = nullptr;
    std::vector<AI_Race*> racers;
    LogCapture log;

    RaceMapTest() {
        engine.System<NavigationSystem>().cacheFolder.clear();
        // The level registers with the game manager, which the start scene would hold.
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        Scene& s = engine.CreateScene("RaceMap");
        LoadResult r = SceneLoader::LoadFile(Resources::AssetsRoot() + "/scenes/RaceMap.json", s);
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        engine.ActivateLoaded(r.roots);
        level = FindObjectOfType<RaceLevel>();
        racers = FindObjectsOfType<AI_Race>();
    }
    // Goes through level without a check, so a test must assert level before calling it.
    std::vector<Ref<TargetPos>>* List(int stage) { return level->StageList(stage); }
};

// Checks the data first and the mesh second. A target passes if it lies close to the mesh and its
// polygon belongs to the same area as the start point's; being on the mesh alone would not prove
// that a racer can get there.
TEST_F(RaceMapTest, FiveStagesOfTargetsEndingAtTheFinishAllOnTheMeshAndReachableFromTheStart) {
    ASSERT_TRUE(level);
    EXPECT_EQ(level->thisType, LevelType::RaceMap);
    ASSERT_TRUE(level->originalPointT);
    for (int stage = 2; stage <= 5; ++stage) EXPECT_FALSE(List(stage)->empty()) << "stage " << stage;
    ASSERT_EQ(List(5)->size(), 1u);
    EXPECT_EQ((*List(5))[0]->thisType, TargetPosType::finish);
    // Only the last list may hold the finish, and it may hold no jump point: a racer
    // leaving a stage-5 jump point would ask for a sixth stage.
    for (int stage = 1; stage <= 4; ++stage)
        for (auto& t : *List(stage)) EXPECT_NE(t->thisType, TargetPosType::finish) << t->name();

    const NavMesh* mesh = engine.System<NavigationSystem>().navMesh();
    ASSERT_TRUE(mesh);
    NavMeshHit start;
    // The start polygon is the reference for every target below, so a miss here ends the test.
    ASSERT_TRUE(mesh->FindNearest(level->originalPointT->position(), {0.5f, 1, 0.5f}, start));
    for (int stage = 1; stage <= 5; ++stage)
        for (auto& t : *List(stage)) {
            NavMeshHit at;
            // The search reach is tighter than for the start, 0.3 sideways and 0.6 in height, so a
            // target placed slightly off the mesh is reported by name.
            ASSERT_TRUE(mesh->FindNearest(t->position(), {0.3f, 0.6f, 0.3f}, at))
                << t->name() << " is off the mesh";
            EXPECT_EQ(mesh->AreaOf(at.polygon), mesh->AreaOf(start.polygon))
                << t->name() << " cannot be reached";
        }
    // Uses EXPECT so that one misplaced racer does not hide the others.
    for (AI_Race* r : racers) {
        NavMeshHit at;
        EXPECT_TRUE(mesh->FindNearest(r->transform()->position(), {0.5f, 1, 0.5f}, at)) << r->name();
    }
}

TEST_F(RaceMapTest, EveryRacerReachesTheFinish) {
    ASSERT_GE(racers.size(), 6u);
    const int limit = 240 * 60; // four minutes of game time
    std::vector<int> finishedAt(racers.size(), -1);
    for (int frame = 1; frame <= limit; ++frame) {
        engine.RunFrames(1);
        bool all = true;
        for (size_t i = 0; i < racers.size(); ++i) {
            if (finishedAt[i] < 0 && !racers[i]->gameObject()->activeSelf()) finishedAt[i] = frame;
            all = all && finishedAt[i] >= 0;
        }
        if (all) break;
    }
    for (size_t i = 0; i < racers.size(); ++i) {
        if (finishedAt[i] >= 0)
            std::printf("%s finished after %.1f s\n", racers[i]->name().c_str(), finishedAt[i] / 60.0);
        EXPECT_GE(finishedAt[i], 0) << racers[i]->name() << " stuck at stage " << racers[i]->nowTargetStage
                                    << " near " << racers[i]->transform()->position().z;
    }
    EXPECT_EQ(log.Count("超出查询范围"), 0);

    // The standings saw each finish in the order it happened, and kept it (they are
    // measured once a frame, so the last finish shows on the next).
    engine.RunFrames(1);
    const RaceStandings& standings = level->Standings();
    ASSERT_EQ(standings.order().size(), racers.size() + 1); // and the player, standing at the start
    EXPECT_EQ(standings.order().back()->name, "Player");
    for (const RaceRunner* r : standings.order()) {
        if (r->isPlayer) continue;
        EXPECT_TRUE(r->finished) << r->name;
        int ahead = 0; // racers that left the race strictly earlier
        for (size_t i = 0; i < racers.size(); ++i)
            if (racers[i]->name() == r->name)
                for (int f : finishedAt) ahead += f < finishedAt[i];
        EXPECT_LE(r->place, ahead + 1 + 5) << r->name; // same-frame finishers share the frame
        EXPECT_GT(r->place, ahead) << r->name;
    }
}

} // namespace

#include "../GameFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/script/Trace.h"
#include "game/player/Player.h"
#include "game/ui/GameClearPanel.h"

namespace {

TEST(RaceMapFinish, ThePlayerCrossingTheFinishLineClearsTheRace) {
    Engine engine;
    pea::test::StartScene start;
    start.Build(engine, true);
    engine.RunFrames(1);
    ASSERT_TRUE(SceneManager::LoadScene("RaceMap", LoadSceneMode::Additive));
    engine.RunFrames(2);
    start.gm->nowMapSceneName = SceneName::RaceMap;
    start.pm->OpenPanel(PanelType::ControllerPanel);
    engine.RunFrames(5);
    Player* player = start.gm->m_Player.get();
    ASSERT_TRUE(player);
    Trace::OpenInMemory();
    player->thisRigd->position({0, 0.6f, 720});
    engine.RunFrames(30);
    EXPECT_NE(start.pm->nowOpenPanel, PanelType::GameClearPanel); // not over the line yet
    player->thisRigd->position({0, 0.6f, 725});
    engine.RunFrames(10);
    EXPECT_EQ(start.pm->nowOpenPanel, PanelType::GameClearPanel);
    EXPECT_EQ(start.clear->lastLevelName, SceneName::RaceMap);
    // Nobody else has come this far yet: the player finished first.
    bool finished = false;
    for (const std::string& line : Trace::lines()) {
        auto j = nlohmann::json::parse(line);
        if (j["event"] == "racer.finish" && j["name"] == "Player") finished = j["place"] == 1;
    }
    Trace::Close();
    EXPECT_TRUE(finished);
}

} // namespace
