/*
 * Covers two small helpers: the static functions of ToolsManager and the DemoAutoMove component,
 * which carries an object around a closed loop of waypoints. The conversion and formatting
 * functions are checked against tables of inputs and need no engine, while the random list, image
 * and canvas checks create one. The movement tests build their object dormant, fill in its
 * waypoints, then activate it and count frames to measure each leg.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/core/DemoAutoMove.h"
#include "game/core/ToolsManager.h"
#include "game/ui/PanelManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pea;

// The result is the stick's angle from the positive x axis in degrees, placed on the chosen axis
// with the other two left at zero. Length plays no part: (3, -3) gives -45. A centred stick gives
// 0. The angle jumps at the negative x axis, from 180 at (-1, 0) to about -179.994 just below it.
TEST(ToolsManagerTest, JoyPosToRotVector) {
    struct Case {
        Vector2 joy;
        RotDirection dir;
        Vector3 want;
    } cases[] = {
        {{0, 0}, RotDirection::y, {0, 0, 0}},    {{1, 0}, RotDirection::y, {0, 0, 0}},
        {{0, 1}, RotDirection::y, {0, 90, 0}},   {{0, -1}, RotDirection::y, {0, -90, 0}},
        {{-1, 0}, RotDirection::y, {0, 180, 0}}, {{-1, -0.0001f}, RotDirection::x, {-179.994f, 0, 0}},
        {{1, 1}, RotDirection::z, {0, 0, 45}},   {{3, -3}, RotDirection::z, {0, 0, -45}},
    };
    for (auto& c : cases) {
        Vector3 got = ToolsManager::JoyPosToRotVector(c.joy, c.dir);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-2) << c.joy.x << "," << c.joy.y;
    }
}

TEST(ToolsManagerTest, RotVectorToJoyPosInvertsToAUnitDirection) {
    for (Vector2 d : {Vector2(3, 4), Vector2(-2, 0.5f), Vector2(0, -7), Vector2(-1, -1)}) {
        Vector2 back = ToolsManager::RotVectorToJoyPos(ToolsManager::JoyPosToRotVector(d, RotDirection::z),
                                                       RotDirection::z);
        // An angle carries no length, so only the direction survives the round trip: (3, 4) comes
        // back as (0.6, 0.8).
        Vector2 unit = d / glm::length(d);
        EXPECT_NEAR(back.x, unit.x, 1e-4);
        EXPECT_NEAR(back.y, unit.y, 1e-4);
    }
    // 7 matches none of the axes used above; the call must still return a usable direction, that
    // of angle zero.
    EXPECT_EQ(ToolsManager::RotVectorToJoyPos({0, 0, 0}, static_cast<RotDirection>(7)), Vector2(1, 0));
}

// Seconds are cut, not rounded, so 59.99 stays 00:59 and 75.9 gives 01:15. Minutes do not roll
// over into hours: 6000 seconds give 100:00. Negative times show as 00:00.
TEST(ToolsManagerTest, TimeToStrTool) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{0, "00:00"},   {5, "00:05"},       {59.99f, "00:59"}, {60, "01:00"},     {75.9f, "01:15"},
                 {600, "10:00"}, {3599.5f, "59:59"}, {6000, "100:00"},  {-0.01f, "00:00"}, {-75, "00:00"}};
    for (auto& c : cases) EXPECT_EQ(ToolsManager::TimeToStrTool(c.seconds), c.text) << c.seconds;
}

TEST(ToolsManagerTest, RandomListIndexsIsAPermutationPrefix) {
    Engine engine;
    LogCapture log;
    auto all = ToolsManager::RandomListIndexs(5, 5);
    // The order is random, so a sorted copy is compared: getting 0 to 4 exactly proves that no
    // index is missing or repeated.
    auto sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(log.lines().size(), 5u); // each number on its own line, in order
    EXPECT_EQ(log.lines()[0].text, std::to_string(all[0]));
    auto some = ToolsManager::RandomListIndexs(10, 3);
    EXPECT_EQ(some.size(), 3u);
    // Asking for 8 out of 3 gives just the 3 that exist.
    EXPECT_EQ(ToolsManager::RandomListIndexs(3, 8).size(), 3u);
    EXPECT_TRUE(ToolsManager::RandomListIndexs(0, 2).empty());
}

namespace {
struct DemoAutoMoveTest : ::testing::Test {
    Engine engine;
    DemoAutoMove* Make(std::vector<Vector3> points, float moveTime) {
        // Created dormant so that the waypoints and the time are in place before the component
        // wakes. ActivateLoaded then puts the object on its first waypoint, which the loop test
        // checks without running a frame.
        GameObject* go = GameObject::CreateDormant(engine.ActiveScene(), "demo");
        auto* m = go->AddComponent<DemoAutoMove>();
        m->targetPosList = std::move(points);
        m->moveTime = moveTime;
        engine.ActivateLoaded({go});
        return m;
    }
};
void ExpectAt(DemoAutoMove* m, Vector3 p) {
    Vector3 got = m->transform()->localPosition();
    EXPECT_NEAR(got.x, p.x, 1e-3);
    EXPECT_NEAR(got.y, p.y, 1e-3);
    EXPECT_NEAR(got.z, p.z, 1e-3);
}
} // namespace

TEST_F(DemoAutoMoveTest, EachLegEndsOnItsWaypointAndTheLoopCloses) {
    Vector3 A(0, 0, 0), B(4, 0, 0), C(4, 2, 0);
    auto* m = Make({A, B, C}, 2);
    ExpectAt(m, A);
    EXPECT_EQ(m->targetIndex(), 1);
    // The leg from A to B is 4 units in 2 seconds, so 60 frames cover 2 units.
    engine.RunFrames(60);
    ExpectAt(m, {2, 0, 0}); // half way after 1 s
    // Each leg lasts 2 s (within a frame) and ends exactly on its waypoint.
    for (auto [point, next] : {std::pair{B, 2}, std::pair{C, 0}, std::pair{A, 1}}) {
        int frames = 0;
        int before = m->targetIndex();
        // A change of the target index marks the arrival; the cap keeps a mover that is stuck from
        // looping forever.
        while (m->targetIndex() == before && frames < 1000) {
            engine.RunFrames(1);
            ++frames;
        }
        // Compared exactly, not with ExpectAt: the mover must land on the waypoint itself, so that
        // small errors do not add up over the loops.
        EXPECT_EQ(m->transform()->localPosition(), point);
        EXPECT_EQ(m->targetIndex(), next);
        // The leg to B was half done before the loop, leaving 60 frames. The others take the full
        // 120 although B to C is only 2 units long, so the time is per leg and the speed varies.
        EXPECT_NEAR(frames, before == 1 ? 60 : 120, 1);
    }
}

TEST_F(DemoAutoMoveTest, ZeroMoveTimeStaysOnTheFirstWaypoint) {
    auto* m = Make({{1, 2, 3}, {5, 5, 5}}, 0);
    engine.RunFrames(30);
    // EXPECT_NEAR also fails on NaN, so a division by the zero time would show up here.
    ExpectAt(m, {1, 2, 3});
}

TEST_F(DemoAutoMoveTest, TooFewWaypointsIsAnErrorNotACrash) {
    LogCapture log;
    auto* m = Make({{1, 0, 0}}, 1);
    engine.RunFrames(30);
    // One error over thirty frames: the problem is reported once, not on each update.
    EXPECT_EQ(log.ErrorCount(), 1);
    // The object is not even moved to its single waypoint at (1, 0, 0).
    EXPECT_EQ(m->transform()->localPosition(), Vector3(0));
}

TEST(ToolsManagerTest, ImageAlphaAndCanvasSize) {
    Engine engine;
    auto* img = GameObject::Create("img")->AddComponent<Image>();
    img->color = Color(0.2f, 0.4f, 0.6f, 1);
    // An alpha above 1 must end as 1, and the colour channels must stay as they were.
    ToolsManager::ChangeImgAlpha(*img, 1.7f);
    EXPECT_EQ(img->color, Color(0.2f, 0.4f, 0.6f, 1));
    ToolsManager::ChangeImgAlpha(*img, 0.25f);
    EXPECT_EQ(img->color, Color(0.2f, 0.4f, 0.6f, 0.25f));

    EXPECT_EQ(ToolsManager::GetCanvasSize(), Vector2(0)); // no panel manager yet
    engine.screen.width = 1280;
    engine.screen.height = 720;
    GameObject* canvasObj = GameObject::Create("Canvas");
    auto* canvas = canvasObj->AddComponent<Canvas>();
    auto* pm = GameObject::Create("PanelManager")->AddComponent<PanelManager>();
    // GetCanvasSize finds the canvas through the panel manager, so it gave zero above and needs
    // this link to give a real size.
    pm->canvas = canvas;
    engine.RunFrames(1);
    EXPECT_EQ(ToolsManager::GetCanvasSize(), canvas->size());
    EXPECT_GT(ToolsManager::GetCanvasSize().x, 0.f);
}
