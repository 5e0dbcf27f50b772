/*
 * Switches the navigation debug drawing on and off with its key and inspects the lines it
 * produces. A spy component copies the render system's line list in LateUpdate, and the test then
 * picks out walls and path by colour.
 */
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/nav/NavCourse.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

using namespace pea;
using namespace pea::navtest;

namespace {

// Debug lines live for one frame; LateUpdate sees them after Navigate and before Render.
class LineSpy : public Component {
    PEA_COMPONENT(LineSpy, Component)
    std::vector<RenderSystem::DebugLine> seen;
    void LateUpdate() override { seen = Engine::Current().System<RenderSystem>().debugLines(); }
};
PEA_REGISTER(LineSpy) {}

} // namespace

TEST(NavDebugDrawTest, DrawsTheMeshAndPathsWhileSwitchedOn) {
    Engine engine;
    engine.System<RenderSystem>();
    auto& nav = engine.System<NavigationSystem>();
    ASSERT_TRUE(nav.Bake(Course(), CourseSettings()));
    auto* spy = GameObject::Create("spy")->AddComponent<LineSpy>();
    GameObject* go = GameObject::Create("agent");
    go->transform()->position({0, 0, 2});
    auto* agent = go->AddComponent<NavMeshAgent>();
    const Vector3 goal{0, kBTop, 22};
    agent->SetDestination(goal);

    engine.RunFrames(2);
    EXPECT_TRUE(spy->seen.empty()) << "drawn while switched off";

    engine.keyboard.Press(nav.debugDrawKey);
    engine.RunFrames(1);
    // Letting go here makes the later Press a new key press, which switches the drawing off again.
    engine.keyboard.Release(nav.debugDrawKey);
    ASSERT_TRUE(nav.debugDraw);
    int walls = 0, pathLines = 0;
    bool pathReachesGoal = false;
    for (auto& l : spy->seen) {
        // Adds one for each line in the wall colour.
        walls += l.color == Color(1.f, 0.55f, 0.1f);
        if (l.color == Color(1.f, 0.95f, 0.2f)) {
            ++pathLines;
            // Lines are drawn slightly above the mesh, so the goal is raised by the same lift
            // before comparing. One path line ending there is enough.
            pathReachesGoal |= Distance(l.b, goal + Vec3::up * NavDebugDraw::kLift) < 0.1f;
        }
    }
    EXPECT_GT(walls, 8);     // at least the outlines of the platforms and the island
    EXPECT_GE(pathLines, 3); // round the wall, to the ramp, up to the goal
    EXPECT_TRUE(pathReachesGoal);

    engine.keyboard.Press(nav.debugDrawKey);
    engine.RunFrames(1);
    EXPECT_TRUE(spy->seen.empty());
}
