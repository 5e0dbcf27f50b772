/*
 * Drives navigation agents over the small course and checks where they end up, how fast they move
 * and how they treat each other. Most tests spawn agents on a freshly baked mesh, give them
 * destinations and step frames until their paths are gone, with a frame limit that turns a stuck
 * agent into a failure. Others interfere on the way by pausing, warping, writing the transform or
 * running one very long frame. The last test starts with no usable mesh and bakes one later.
 */
#include "engine/nav/NavMeshAgent.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavCourse.h"
#include "engine/nav/NavigationSystem.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pea;
using namespace pea::navtest;

namespace {

// Distance on the ground plane. It leaves height out, so a base offset or a small error in mesh
// height does not count.
float Flat(const Vector3& a, const Vector3& b) {
    return Distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z));
}

struct NavMeshAgentTest : ::testing::Test {
    Engine engine;
    // Declared after the engine because its initialiser uses it.
    NavigationSystem& nav = engine.System<NavigationSystem>();

    void SetUp() override { ASSERT_TRUE(nav.Bake(Course(), CourseSettings())); }

    NavMeshAgent* Spawn(const Vector3& at, const char* name = "agent") {
        GameObject* go = GameObject::Create(name);
        // The position is set before the component is added, so the agent joins the mesh at this
        // place and isOnNavMesh() holds without running a frame.
        go->transform()->position(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        // The same radius the course is baked for, so the mesh border keeps the agent's body clear
        // of walls.
        a->radius = 0.4f;
        return a;
    }
    Vector3 Pos(const NavMeshAgent* a) const { return a->transform()->position(); }

    /// Steps frames until `done` holds, calling `each` after every frame; the number of frames run.
    int RunUntil(const std::function<bool()>& done, int maxFrames, const std::function<void()>& each = {}) {
        for (int i = 0; i < maxFrames; ++i) {
            // Tested before stepping, so a condition that already holds returns 0. One that first
            // holds after the last allowed frame still returns maxFrames, which is why callers
            // require a smaller number.
            if (done()) return i;
            engine.RunFrames(1);
            if (each) each();
        }
        return maxFrames;
    }
};

} // namespace

TEST_F(NavMeshAgentTest, ReachesADestinationAroundTheWallAndUpTheRamp) {
    NavMeshAgent* a = Spawn({0, 0, 2});
    ASSERT_TRUE(a->isOnNavMesh());
    const Vector3 goal{0, kBTop, 22};
    ASSERT_TRUE(a->SetDestination(goal));
    EXPECT_TRUE(a->hasPath());
    // The destination is accepted at once but the path is worked out during a frame. The flag is
    // clear again after the first one.
    EXPECT_TRUE(a->pathPending());

    bool touchedWall = false;
    float fastest = 0;
    auto watch = [&] {
        Vector3 p = Pos(a);
        // Distance to the wall's rectangle seen from above; each part is 0 while the agent is
        // within the wall's span on that axis. At x 4, z 3 both are 1, giving about 1.41 m.
        float dx = std::max({kWallLo.x - p.x, 0.f, p.x - kWallHi.x}),
              dz = std::max({kWallLo.z - p.z, 0.f, p.z - kWallHi.z});
        // Allows a tenth of the radius, so contact means closer than 0.36 m.
        touchedWall |= std::sqrt(dx * dx + dz * dz) < a->radius * 0.9f;
        fastest = std::max(fastest, Magnitude(a->velocity()));
    };
    engine.RunFrames(1);
    EXPECT_FALSE(a->pathPending());
    EXPECT_GT(a->remainingDistance(), 21.f); // the path, longer than the 20 m straight line
    int frames = RunUntil([&] { return !a->hasPath(); }, 60 * 20, watch);

    EXPECT_LT(frames, 60 * 20) << "never arrived; stopped at " << Pos(a).x << "," << Pos(a).y << ","
                               << Pos(a).z;
    EXPECT_FALSE(touchedWall);
    EXPECT_LE(fastest, a->speed + 1e-3f);
    EXPECT_LT(Distance(Pos(a), goal), 0.1f);
    EXPECT_NEAR(Pos(a).y, kBTop, 0.15f);
    // About the path length over the top speed, plus speeding up and slowing down.
    EXPECT_GT(frames / 60.f, 21.f / a->speed);
    EXPECT_LT(frames / 60.f, 21.f / a->speed + 3.f);
    // Faces where it went: north, up the ramp.
    EXPECT_GT(Dot(a->transform()->forward(), Vec3::forward), 0.9f);
}

TEST_F(NavMeshAgentTest, StopsWithinItsStoppingDistanceAndStaysThere) {
    // All three rounds share one engine, so each agent is destroyed at the end to keep it out of
    // the next one's way.
    for (float stop : {0.f, 1.5f, 4.f}) {
        NavMeshAgent* a = Spawn({-5, 0, 7.5f});
        a->stoppingDistance = stop;
        const Vector3 goal{5, 0, 7.5f};
        a->SetDestination(goal);
        // The frame count belongs to the engine, so it only holds back the first round. In later
        // rounds hasPath() alone decides.
        int frames = RunUntil([&] { return engine.time.frameCount > 1 && !a->hasPath(); }, 60 * 10);
        ASSERT_LT(frames, 60 * 10) << "stopping distance " << stop;
        float left = Distance(Pos(a), goal);
        // With no stopping distance the agent may still end up to 0.06 m away; with 1.5 it must be
        // within 1.51 m. The next check stops it halting too early: for 1.5 it must not come
        // nearer than 1.3 m.
        EXPECT_LE(left, std::max(stop, 0.05f) + 0.01f) << stop;
        EXPECT_GT(left, stop - 0.2f) << "ran on past its stopping distance " << stop;
        EXPECT_NEAR(a->remainingDistance(), left, 0.05f);
        Vector3 at = Pos(a);
        engine.RunFrames(30);
        EXPECT_LT(Distance(Pos(a), at), 1e-3f) << stop;
        EXPECT_EQ(a->velocity(), Vec3::zero);
        DestroyImmediate(a->gameObject());
    }
}

TEST_F(NavMeshAgentTest, AnUnreachableOrOffMeshDestinationLeadsToTheNearestReachablePoint) {
    // The mesh ends an agent radius inside the platform: 6 - 0.4 = 5.6.
    const float edge = kAHalfWidth - CourseSettings().agentRadius;
    // Expected points follow from that margin: x 5.6 at the east edge facing the island, z 0.4 at
    // the south edge and z 3.6 in front of the wall face at z 4.
    struct Case {
        const char* name;
        Vector3 destination;
        Vector3 expected;
    } cases[] = {
        {"on the island beside A", kIslandCentre, {edge, 0, kIslandCentre.z}},
        {"in the air beyond A's south edge", {-2, 5, -30}, {-2, 0, CourseSettings().agentRadius}},
        {"inside the wall", {1, 0.7f, 4.5f}, {1, 0, 4 - CourseSettings().agentRadius}},
    };
    for (const Case& c : cases) {
        NavMeshAgent* a = Spawn({0, 0, 8});
        a->SetDestination(c.destination);
        int frames = RunUntil([&] { return engine.time.frameCount > 1 && !a->hasPath(); }, 60 * 15);
        ASSERT_LT(frames, 60 * 15) << c.name;
        EXPECT_LT(Flat(Pos(a), c.expected), 0.25f)
            << c.name << ": stopped at " << Pos(a).x << "," << Pos(a).y << "," << Pos(a).z;
        // The path ends at the point that can be reached, while destination() below still returns
        // exactly what was asked for.
        EXPECT_LT(Flat(a->pathEndPosition(), c.expected), 0.25f) << c.name;
        EXPECT_EQ(a->destination(), c.destination) << c.name;
        DestroyImmediate(a->gameObject());
    }
}

TEST_F(NavMeshAgentTest, StandsStillWhileTimeIsStoppedAndWhileStopped) {
    NavMeshAgent* a = Spawn({-5, 0, 7.5f});
    a->SetDestination({5, 0, 7.5f});
    engine.RunFrames(30);
    Vector3 at = Pos(a);
    // Makes sure the agent was really moving, or standing still afterwards would prove nothing.
    ASSERT_GT(Distance(at, Vector3(-5, 0, 7.5f)), 0.5f);

    engine.time.timeScale = 0;
    engine.RunFrames(60);
    // Compared exactly: with a time scale of 0 not even a tiny drift is allowed.
    EXPECT_EQ(Pos(a), at);
    EXPECT_TRUE(a->hasPath());

    engine.time.timeScale = 1;
    a->isStopped = true;
    engine.RunFrames(60); // brakes at its acceleration, then stands
    at = Pos(a);
    engine.RunFrames(30);
    EXPECT_LT(Distance(Pos(a), at), 1e-3f);
    EXPECT_TRUE(a->hasPath());

    a->isStopped = false;
    // No new destination is set; the path kept while stopped is simply taken up again.
    RunUntil([&] { return !a->hasPath(); }, 60 * 10);
    EXPECT_LT(Distance(Pos(a), Vector3(5, 0, 7.5f)), 0.1f);
}

TEST_F(NavMeshAgentTest, AgentsCrossingHeadOnDoNotPassThroughEachOther) {
    NavMeshAgent* a = Spawn({-5, 0, 7.5f}, "a");
    NavMeshAgent* b = Spawn({5, 0, 7.5f}, "b");
    a->SetDestination({5, 0, 7.5f});
    b->SetDestination({-5, 0, 7.5f});
    // Starts above any distance, so the first frame sets it.
    float closest = INFINITY;
    RunUntil([&] { return engine.time.frameCount > 1 && !a->hasPath() && !b->hasPath(); }, 60 * 15,
             [&] { closest = std::min(closest, Flat(Pos(a), Pos(b))); });
    // The radii add up to 0.8 m, and the agents may come as near as 0.72 m.
    EXPECT_GT(closest, (a->radius + b->radius) * 0.9f);
    EXPECT_LT(Distance(Pos(a), Vector3(5, 0, 7.5f)), 0.1f);
    EXPECT_LT(Distance(Pos(b), Vector3(-5, 0, 7.5f)), 0.1f);
}

TEST_F(NavMeshAgentTest, ALongFrameNeitherScattersACrowdNorLetsAgentsSwapPlaces) {
    // A cluster heading east, and two agents about to meet head-on a few metres apart.
    std::vector<NavMeshAgent*> crowd;
    for (int i = 0; i < 6; ++i) {
        // Three columns and two rows, 0.9 m apart: for i = 4 this is x -3.6, z 7.4. All six share
        // one goal, which presses them together.
        crowd.push_back(Spawn({-4.5f + 0.9f * (i % 3), 0, 6.5f + 0.9f * (i / 3)}));
        crowd.back()->SetDestination({4, 0, 8});
    }
    NavMeshAgent* west = Spawn({-2, 0, 1.5f});
    NavMeshAgent* east = Spawn({2, 0, 1.5f});
    west->SetDestination({5, 0, 1.5f});
    east->SetDestination({-5, 0, 1.5f});
    // A third of a second to get up speed, so the long frame starts with agents already moving.
    engine.RunFrames(20);
    crowd.push_back(west);
    crowd.push_back(east);
    std::vector<Vector3> before;
    for (auto* a : crowd) before.push_back(Pos(a));
    // They started 4 m apart, so this shows they are closing in on each other.
    ASSERT_LT(Flat(Pos(west), Pos(east)), 3.5f);

    engine.time.timeScale = 3;
    engine.Step(1.f); // counts as 1/3 s, scaled to 1 s
    EXPECT_LT(Pos(west).x, Pos(east).x) << "the two passed through each other";
    for (size_t i = 0; i < crowd.size(); ++i) {
        EXPECT_TRUE(crowd[i]->isOnNavMesh());
        // One second at top speed is the furthest an agent may go; more would mean it was thrown
        // aside.
        EXPECT_LE(Distance(before[i], Pos(crowd[i])), crowd[i]->speed * 1.f + 0.05f);
        // Each pair is checked once. The 0.6 m limit is below the 0.8 m of two radii, which leaves
        // room for some squeezing.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(Flat(Pos(crowd[i]), Pos(crowd[j])), 0.6f) << i << " and " << j;
        NavMeshHit hit;
        // The tiny search box asks whether the agent stands on the mesh itself and not just near
        // it.
        EXPECT_TRUE(nav.navMesh()->FindNearest(Pos(crowd[i]), {0.05f, 0.2f, 0.05f}, hit));
    }
}

TEST_F(NavMeshAgentTest, WarpingAndMovingTheTransformReplaceTheAgentOnTheMesh) {
    NavMeshAgent* a = Spawn({-5, 0, 7.5f});
    a->baseOffset = 1;
    const Vector3 goal{0, kBTop, 24};
    a->SetDestination(goal);
    engine.RunFrames(10);

    EXPECT_FALSE(a->Warp({40, 0, 40})); // nowhere near the mesh: nothing changes
    EXPECT_TRUE(a->isOnNavMesh());

    ASSERT_TRUE(a->Warp({0, kBTop + 0.3f, 18}));
    EXPECT_NEAR(Pos(a).y, kBTop + 1, 0.15f); // on B, lifted by its base offset
    EXPECT_NEAR(Pos(a).z, 18, 0.01f);
    // Warping keeps the destination, so the agent goes on to the goal from its new place.
    EXPECT_TRUE(a->hasPath());
    RunUntil([&] { return !a->hasPath(); }, 60 * 5);
    EXPECT_LT(Flat(Pos(a), goal), 0.1f);

    // Writing the transform moves the agent there too, instead of it snapping back:
    // a small push slides it and it walks on, turning it changes nothing...
    a->SetDestination({0, kBTop, 18});
    engine.RunFrames(10);
    // Built from the current position, so the base offset stays in the height and the push is
    // purely sideways.
    Vector3 pushed = Pos(a) + Vector3(0.3f, 0, 0);
    a->transform()->position(pushed);
    a->transform()->rotation(Euler(0, 90, 0));
    engine.RunFrames(1);
    // After the push the agent may add one frame of walking, its speed over 60, but must not
    // return to its old line.
    EXPECT_LT(Flat(Pos(a), pushed), a->speed / 60.f + 0.01f);
    EXPECT_GT(Magnitude(a->velocity()), 1.f) << "lost its pace";
    EXPECT_TRUE(a->hasPath());
    RunUntil([&] { return !a->hasPath(); }, 60 * 5);
    EXPECT_LT(Flat(Pos(a), {0, kBTop, 18}), 0.1f);
    // ...and a jump puts it down afresh at the new place.
    a->transform()->position({0, 1, 2});
    engine.RunFrames(1);
    EXPECT_TRUE(a->isOnNavMesh());
    // The jump was written at height 1, which is the base offset above platform A.
    EXPECT_LT(Flat(Pos(a), {0, 0, 2}), 0.01f);
    // ...and a write far from the mesh takes it off the mesh, where it stays put.
    a->transform()->position({40, 5, 40});
    engine.RunFrames(5);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(Pos(a), Vector3(40, 5, 40));
}

TEST_F(NavMeshAgentTest, ACopyKeepsTheTunablesButStartsWithoutAPath) {
    NavMeshAgent* a = Spawn({-5, 0, 7.5f});
    a->speed = 2;
    a->stoppingDistance = 1;
    a->SetDestination({5, 0, 7.5f});
    engine.RunFrames(5);
    // Taken while the original is walking, so there is a live path that could wrongly be copied.
    NavMeshAgent* copy = Instantiate(a);
    ASSERT_NE(copy, a);
    EXPECT_EQ(copy->speed, 2);
    EXPECT_EQ(copy->stoppingDistance, 1);
    EXPECT_TRUE(copy->isOnNavMesh());
    EXPECT_FALSE(copy->hasPath());
    // The original needs longer than this for its 10 m, so it still has a path while the copy
    // stands still.
    engine.RunFrames(30);
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(copy->velocity(), Vec3::zero);
}

TEST_F(NavMeshAgentTest, MoreAgentsThanTheCrowdFirstHoldsAllKeepWalking) {
    // Two rows across A north of the wall and five across B, a metre apart: 70 agents.
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 70; ++i) {
        // The first 20 go on platform A in two rows, the other 50 on B in five. For i = 37, k is
        // 17, giving x 2.5 and z 18.6. The outermost on B, at x -4.5 and 4.5, lie just past its
        // edge and must still be put on the mesh.
        bool onB = i >= 20;
        int k = onB ? i - 20 : i;
        agents.push_back(
            Spawn({-4.5f + (k % 10), onB ? kBTop : 0.f, (onB ? 17.5f : 5.8f) + (k / 10) * 1.1f}));
        // Set while this is the only agent, so its path has to survive the arrival of the other
        // 69, as checked below.
        if (i == 0) agents[0]->SetDestination({0, 0, 1}); // round the wall's west end, away from the rows
    }
    for (auto* a : agents) EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(agents[0]->hasPath());
    RunUntil([&] { return !agents[0]->hasPath(); }, 60 * 20);
    EXPECT_LT(Flat(Pos(agents[0]), {0, 0, 1}), 0.1f);
}

TEST(NavMeshAgentNoMeshTest, WithoutWalkableGeometryAgentsStayOffTheMeshAndWaitForOne) {
    Engine engine;
    auto& nav = engine.System<NavigationSystem>();
    LogCapture log;
    std::vector<Vector3> wall;
    // An upright quad, far steeper than the 40 degrees the settings allow, so it leaves nothing to
    // walk on.
    AddQuad(wall, {0, 0, 0}, {0, 3, 0}, {4, 3, 0}, {4, 0, 0});
    EXPECT_FALSE(nav.Bake(wall, CourseSettings()));
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("no walkable geometry")) << (log.lines().empty() ? "" : log.lines()[0].text);

    GameObject* go = GameObject::Create("agent");
    go->transform()->position({0, 0, 2});
    auto* a = go->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(a->isOnNavMesh());
    // Refused for now, but the destination is remembered and used once a mesh exists.
    EXPECT_FALSE(a->SetDestination({0, 0, 8}));
    EXPECT_FALSE(a->hasPath());
    engine.RunFrames(30);
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 2));
    // Still the one error from the bake: an agent waiting without a mesh must not log every frame.
    EXPECT_EQ(log.ErrorCount(), 1);

    // A mesh arriving later picks the agent up, and it heads for the destination it was given.
    ASSERT_TRUE(nav.Bake(Course(), CourseSettings()));
    // Holds right after the bake, before any frame has run.
    EXPECT_TRUE(a->isOnNavMesh());
    // Five seconds, since the way from z 2 to z 8 leads round an end of the wall.
    engine.RunFrames(60 * 5);
    EXPECT_LT(Distance(go->transform()->position(), Vector3(0, 0, 8)), 0.1f);
}
