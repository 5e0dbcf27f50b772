/*
 * Bakes triangles into navigation meshes and checks the result directly, with no agents or running
 * engine. Probes look for the nearest mesh point at known places on the course, and path queries
 * check the route round the wall and the stop short of the island. Further tests bake their own
 * input to cover ground height, unusable geometry or settings, broken triangles, and results that
 * must not depend on the number of threads.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavCourse.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"

#include <gtest/gtest.h>

using namespace pea;
using namespace pea::navtest;

namespace {

// Sum of the straight pieces between points. Starting at 1 makes it 0 for an empty list or a
// single point.
float Length(const std::vector<Vector3>& pts) {
    float d = 0;
    for (size_t i = 1; i < pts.size(); ++i) d += Distance(pts[i - 1], pts[i]);
    return d;
}

struct NavMeshBakeTest : ::testing::Test {
    static NavMesh& Mesh() {
        // Baked on first use and then shared by the tests that call this, so none of them should
        // change it.
        static NavMesh mesh(NavMeshBuilder::Build(Course(), CourseSettings()));
        return mesh;
    }
};

} // namespace

TEST_F(NavMeshBakeTest, SurfacesSitAtTheirHeightsAndKeepTheAgentRadiusFromEdges) {
    NavMesh& mesh = Mesh();
    ASSERT_FALSE(mesh.empty());
    // The course is meant to span several tiles; on a single tile the path tests would never cross
    // a tile edge.
    EXPECT_GT(mesh.tileCount(), 1);

    // The height is only compared when a point is expected, so the 0 in the last two rows has no
    // meaning.
    struct Case {
        Vector3 probe;
        bool found;
        float height;
    } cases[] = {
        {{0, 0.3f, 2}, true, 0},      // platform A
        {{0, 2.3f, 20}, true, kBTop}, // platform B
        {{0, 1.2f, 13}, true, 1},     // halfway up the ramp
        {{12, 0.3f, 2}, true, 0},     // island C
        {{8, 0.3f, 2}, false, 0},     // the gap between A and C
        {{0, 0.3f, 4.5f}, false, 0},  // under the wall
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        // The search reaches 0.2 m sideways and 0.5 m up or down, enough to touch a surface 0.3 m
        // below the probe but not a neighbouring one.
        bool found = mesh.FindNearest(c.probe, {0.2f, 0.5f, 0.2f}, hit);
        EXPECT_EQ(found, c.found) << "probe " << c.probe.x << "," << c.probe.y << "," << c.probe.z;
        if (found && c.found) {
            EXPECT_NEAR(hit.position.y, c.height, 0.15f) << "probe z " << c.probe.z;
        }
    }

    // The walkable area stops about an agent radius short of A's edge and of the wall.
    NavMeshHit edge;
    ASSERT_TRUE(mesh.FindNearestAnywhere({-20, 0, 7}, edge));
    EXPECT_NEAR(edge.position.x, -(kAHalfWidth - CourseSettings().agentRadius), 0.2f);
    ASSERT_TRUE(mesh.FindNearest({0, 0, 4.5f}, {0.2f, 1.f, 2.f}, edge));
    // From the wall's middle at z 4.5 it is 0.5 to its face plus 0.4 of agent radius, so 0.9 m.
    // The absolute value accepts either side.
    EXPECT_NEAR(std::abs(edge.position.z - 4.5f), 0.5f + CourseSettings().agentRadius, 0.2f);
}

TEST_F(NavMeshBakeTest, FlatGroundIsBakedAtItsOwnHeight) {
    // Voxel heights round up; the mesh must not end up a whole voxel above the ground,
    // or agents float over it.
    for (float radius : {0.3f, 0.4f, 0.5f, 0.6f})
        for (bool plane : {false, true}) {
            // The same 10 m square once as a bare sheet and once as the top of a solid box, so the
            // height must be right with and without geometry below it.
            std::vector<Vector3> tris;
            if (plane) AddQuad(tris, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
            else AddBox(tris, {-5, -1, -5}, {5, 0, 5});
            NavMeshBuildSettings s;
            s.agentRadius = radius;
            NavMesh mesh(NavMeshBuilder::Build(tris, s));
            NavMeshHit hit;
            ASSERT_TRUE(mesh.FindNearest({1.3f, 0.5f, -0.7f}, {0.1f, 1, 0.1f}, hit)) << radius;
            // Much tighter than the 0.15 m allowed on the course, to catch an error of a single
            // voxel.
            EXPECT_NEAR(hit.position.y, 0, 0.01f) << "radius " << radius << (plane ? " plane" : " box");
        }
}

TEST_F(NavMeshBakeTest, PathsGoAroundTheWallAndUpTheRampAndStopShortOfTheIsland) {
    NavMesh& mesh = Mesh();
    std::vector<Vector3> path;
    // Starts as true so that the check below fails unless CalculatePath really writes it.
    bool partial = true;
    ASSERT_TRUE(mesh.CalculatePath({0, 0, 2}, {0, kBTop, 22}, path, &partial));
    EXPECT_FALSE(partial);
    EXPECT_NEAR(path.back().z, 22, 0.05f);
    EXPECT_NEAR(path.back().y, kBTop, 0.15f);
    // Around the wall means sideways past one of its ends.
    float widest = 0;
    // The largest sideways distance of any path point. The wall ends at x 3 on both sides, so a
    // path round it must go beyond that.
    for (auto& p : path) widest = std::max(widest, std::abs(p.x));
    EXPECT_GT(widest, kWallHi.x);
    EXPECT_GT(Length(path), 21.5f); // the straight line is 20.1 m

    // An unreachable goal still gives a path and returns true; only the flag tells that it stops
    // short, here near x 5.6, z 2.
    ASSERT_TRUE(mesh.CalculatePath({0, 0, 2}, kIslandCentre, path, &partial));
    EXPECT_TRUE(partial);
    EXPECT_NEAR(path.back().x, kAHalfWidth - CourseSettings().agentRadius, 0.2f);
    EXPECT_NEAR(path.back().z, kIslandCentre.z, 0.3f);
}

TEST_F(NavMeshBakeTest, NothingWalkableGivesAnEmptyMeshAndSaysWhy) {
    std::vector<Vector3> wall;
    AddQuad(wall, {0, 0, 0}, {0, 3, 0}, {4, 3, 0}, {4, 0, 0});
    NavMeshBuildSettings bad;
    // Used with the full course, which bakes well otherwise, so only the settings can be the
    // reason for failing.
    bad.agentHeight = 0;
    struct Case {
        const char* name;
        std::vector<Vector3> tris;
        NavMeshBuildSettings settings;
        const char* reason;
    } cases[] = {
        {"no triangles", {}, {}, "no walkable geometry"},
        {"only a wall", wall, {}, "no walkable geometry"},
        {"a ledge too narrow for the agent",
         [] {
             std::vector<Vector3> t;
             // The top is 0.6 m wide, so an agent radius of 0.3 m or more taken off both sides
             // leaves nothing.
             AddBox(t, {0, 0, 0}, {0.6f, 1, 8});
             return t;
         }(),
         {},
         "no walkable geometry"},
        {"bad settings", Course(), bad, "agentHeight must be above 0"},
    };
    for (auto& c : cases) {
        std::string why;
        NavMeshData data = NavMeshBuilder::Build(c.tris, c.settings, &why);
        EXPECT_TRUE(data.empty()) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        // A mesh made from empty data must still be usable and simply find nothing.
        NavMesh mesh(data);
        NavMeshHit hit;
        EXPECT_FALSE(mesh.FindNearestAnywhere({0, 0, 0}, hit)) << c.name;
    }
}

TEST_F(NavMeshBakeTest, TrianglesThatAreNotNumbersAreSkippedAndReported) {
    auto tris = Course();
    // One extra triangle with a single bad corner. It must be left out without losing the rest of
    // the course.
    tris.insert(tris.end(), {Vector3(NAN, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)});
    std::string why;
    NavMeshData data = NavMeshBuilder::Build(tris, CourseSettings(), &why);
    EXPECT_FALSE(data.empty());
    // The message is filled in even though the bake succeeded, so text here does not mean failure.
    EXPECT_NE(why.find("skipped 1 triangles"), std::string::npos) << why;
    EXPECT_NE(NavMeshBuilder::InputHash(tris, CourseSettings()),
              NavMeshBuilder::InputHash(Course(), CourseSettings()));
}

TEST_F(NavMeshBakeTest, BakingIsRepeatableWhateverTheThreadCount) {
    NavMeshBuildSettings one = CourseSettings(), many = CourseSettings();
    one.threads = 1;
    many.threads = 4;
    NavMeshData a = NavMeshBuilder::Build(Course(), one), b = NavMeshBuilder::Build(Course(), many);
    EXPECT_EQ(a.tiles, b.tiles);
    // The hash stands for the baked result, so the thread count must not change it, while the
    // agent radius below must.
    EXPECT_EQ(NavMeshBuilder::InputHash(Course(), one), NavMeshBuilder::InputHash(Course(), many));
    NavMeshBuildSettings wider = one;
    wider.agentRadius = 0.6f;
    EXPECT_NE(NavMeshBuilder::InputHash(Course(), one), NavMeshBuilder::InputHash(Course(), wider));
}
