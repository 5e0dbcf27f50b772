/*
 * Runs whole scenes through the engine to check when the navigation mesh is baked, rebuilt and
 * dropped, and what agents do meanwhile. The mesh is built from colliders marked walkable. The
 * tests expect it as soon as an agent wakes, and expect a change in the set of scenes to show once
 * a frame has run. Each test also captures the log, because having no mesh is an error in one case
 * and normal in others.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pea;

namespace {

struct NavSceneTest : ::testing::Test {
    Engine engine;
    // Bound to the engine member, so it has to stay declared after it: members are initialised in
    // declaration order.
    NavigationSystem& nav = engine.System<NavigationSystem>();
    NavSceneTest() { nav.cacheFolder.clear(); }

    // Activates the roots only after the whole file is read. Callers can look for the mesh
    // straight away, without running a frame, as waking agents bring it about.
    Scene& Load(const std::string& file) {
        Scene& s = engine.CreateScene(file);
        LoadResult r = SceneLoader::LoadFile(std::string(PEA_TEST_DATA) + "/nav/" + file + ".json", s);
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        engine.ActivateLoaded(r.roots);
        return s;
    }
    bool Walkable(const Vector3& at) const {
        NavMeshHit hit;
        return nav.navMesh() && nav.navMesh()->FindNearest(at, {0.3f, 0.5f, 0.3f}, hit);
    }
    // The object lands in the scene that is active at the call, so set the active scene first. The
    // walkable top lies at centre.y + size.y / 2: a centre at -0.5 with height 1 puts it at 0.
    static GameObject* Platform(const char* name, const Vector3& centre, const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->position(centre);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->navWalkable = true;
        return go;
    }
};

} // namespace

TEST_F(NavSceneTest, ALoadedSceneBakesFromItsWalkableStaticCollidersAndItsAgentsRunOnIt) {
    LogCapture log;
    Load("NavCourse");
    auto* runner = FindObjectOfType<NavMeshAgent>();
    ASSERT_TRUE(runner);
    ASSERT_TRUE(nav.navMesh());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_EQ(log.ErrorCount(), 0) << log.errors().front();
    EXPECT_FLOAT_EQ(nav.navMesh()->agentRadius(), 0.4f); // the scene's settings
    EXPECT_TRUE(runner->isOnNavMesh());
    EXPECT_EQ(runner->speed, 4);
    EXPECT_NEAR(runner->transform()->position().y, 1, 0.15f); // on A, lifted by its base offset

    struct Probe {
        const char* what;
        Vector3 at;
        bool walkable;
    } probes[] = {
        {"platform B", {0, 2, 20}, true},
        {"the ramp", {0, 1, 13}, true},
        {"a trigger", {-12, 0, 2}, false},
        {"a collider with a rigid body", {-12, 0, 8}, false},
        {"a collider not marked walkable", {12, 0, 8}, false},
    };
    for (auto& p : probes) EXPECT_EQ(Walkable(p.at), p.walkable) << p.what;

    const Vector3 goal{0, 2, 22};
    runner->SetDestination(goal);
    // Gives the agent up to 900 frames, 15 seconds at 60 a second. The frameCount test keeps the
    // loop going through the first frames, when hasPath() may still be false because no path has
    // been worked out yet.
    for (int i = 0; i < 60 * 15 && (engine.time.frameCount < 2 || runner->hasPath()); ++i)
        engine.RunFrames(1);
    // Taking off the base offset gives the point on the ground under the agent, which is what the
    // goal at height 2 describes.
    Vector3 at = runner->transform()->position() - Vec3::up * runner->baseOffset;
    EXPECT_LE(Distance(at, goal), runner->stoppingDistance + 0.05f);
    EXPECT_FALSE(runner->hasPath());
}

TEST_F(NavSceneTest, ASceneWithoutWalkableGroundSaysSoOnceAndItsAgentsStandStill) {
    LogCapture log;
    Scene& level = engine.CreateScene("Barren");
    engine.SetActiveScene(level);
    GameObject::Create("settings")->AddComponent<NavMeshSettings>();
    GameObject* rock = GameObject::Create("rock");
    rock->AddComponent<BoxCollider>()->size = {4, 1, 4}; // solid, but nobody marked it walkable
    GameObject* go = GameObject::Create("walker");
    go->transform()->position({0, 0.5f, 0});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->SetDestination({1, 0.5f, 1});
    engine.RunFrames(30);

    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("scene \"Barren\"")) << log.errors().front();
    EXPECT_TRUE(log.Contains("no walkable geometry"));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0.5f, 0));
}

TEST_F(NavSceneTest, TheMeshFollowsScenesAsTheyLoadAndUnload) {
    // A start scene with nothing walkable and nothing that walks bakes nothing and says nothing.
    LogCapture log;
    engine.SetActiveScene(engine.CreateScene("Start"));
    GameObject::Create("menu");
    engine.RunFrames(3);
    EXPECT_FALSE(nav.navMesh());

    Scene& level = engine.CreateScene("Level");
    engine.SetActiveScene(level);
    Platform("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* go = GameObject::Create("walker");
    go->transform()->position({0, 0, 0});
    auto* agent = go->AddComponent<NavMeshAgent>();
    EXPECT_TRUE(agent->isOnNavMesh()); // baked as the level's first agent woke

    Scene& annex = engine.CreateScene("Annex");
    engine.SetActiveScene(annex);
    GameObject* annexFloor = Platform("annex floor", {0, -0.5f, 12}, {10, 1, 10});
    // The floors cover z from -5 to 5 and from 7 to 17. The bridge covers 4 to 8, overlapping both
    // by a metre, so the walk to z = 14 has to cross it.
    GameObject* bridge = Platform("bridge", {0, -0.5f, 6}, {2, 1, 4});
    ASSERT_FALSE(Walkable({0, 0, 12}));
    engine.RunFrames(1);
    EXPECT_TRUE(Walkable({0, 0, 12})) << "the additive scene's ground joins the mesh";
    agent->SetDestination({0, 0, 14});
    engine.RunFrames(60 * 5);
    EXPECT_LT(Distance(go->transform()->position(), Vector3(0, 0, 14)), 0.1f);

    // Brings the agent back onto the level's own floor; left at z = 14 it would lose the ground
    // under it with the annex.
    agent->Warp({0, 0, 0});
    engine.DestroyScene(annex);
    engine.RunFrames(1);
    EXPECT_FALSE(Walkable({0, 0, 12}));
    EXPECT_TRUE(agent->isOnNavMesh());
    (void)annexFloor;
    (void)bridge;

    engine.DestroyScene(level);
    engine.RunFrames(1);
    EXPECT_FALSE(nav.navMesh()) << "nothing walks any more";
    EXPECT_EQ(log.ErrorCount(), 0) << log.errors().front();
}

TEST_F(NavSceneTest, ALevelOnItsWayOutAsksForNoMeshAndItsAgentsStaySafe) {
    // Unloading marks the level unloaded at once but destroys it at the frame's end: meanwhile
    // its agents still walk, and the start scene left behind has nothing walkable. That is no
    // fault to report; the mesh goes, and the agents stand still until they are destroyed.
    LogCapture log;
    engine.SetActiveScene(engine.CreateScene("Start"));
    GameObject::Create("menu");
    Scene& level = engine.CreateScene("Level");
    engine.SetActiveScene(level);
    GameObject::Create("settings")->AddComponent<NavMeshSettings>();
    Platform("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* go = GameObject::Create("walker");
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->SetDestination({3, 0, 3});
    engine.RunFrames(2);
    ASSERT_TRUE(agent->isOnNavMesh());

    level.isLoaded = false; // as the scene system marks a scene it will unload
    engine.RunFrames(2);
    EXPECT_FALSE(nav.navMesh());
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->SetDestination({-3, 0, -3}); // no crowd, no mesh: refused, not a crash
    EXPECT_FALSE(agent->Warp({1, 0, 1}));
    // With no path to measure, the distance still has to be a number that callers can compare, not
    // infinity or NaN.
    EXPECT_TRUE(std::isfinite(agent->remainingDistance()));
    engine.RunFrames(2);

    engine.DestroyScene(level);
    engine.RunFrames(2);
    EXPECT_FALSE(nav.navMesh());
    EXPECT_EQ(log.ErrorCount(), 0) << log.errors().front();
}
