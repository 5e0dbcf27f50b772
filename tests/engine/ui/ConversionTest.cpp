#include "UiWorld.h"

#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScreenView.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace pea;
using pea::test::UiWorld;
using RTU = RectTransformUtility;

TEST_F(UiWorld, OverlayConversionsFollowScaleAndRotation) {
    auto* button = Place("Button", Vector2(1), Vector2(1), Vector2(1), {-10, -10}, {100, 50});
    Vector2 local;
    ASSERT_TRUE(RTU::ScreenPointToLocalPointInRectangle(button, {740, 565}, nullptr, local));
    EXPECT_EQ(local, Vector2(-50, -25));
    EXPECT_EQ(RTU::WorldToScreenPoint(nullptr, button->transform()->position()), Vector2(790, 590));

    struct Probe {
        Vector2 screen;
        bool inside;
    };
    for (Probe p : {Probe{{740, 565}, true}, Probe{{690, 540}, true}, Probe{{689, 565}, false},
                    Probe{{740, 591}, false}})
        EXPECT_EQ(RTU::RectangleContainsScreenPoint(button, p.screen, nullptr), p.inside)
            << p.screen.x << "," << p.screen.y;

    // Rolled a quarter turn (+y toward -x) about its pivot, the button now spans
    // x 790..840 and y 490..590 on the screen.
    button->transform()->localRotation(Euler(0, 0, 90));
    EXPECT_FALSE(RTU::RectangleContainsScreenPoint(button, {740, 565}, nullptr));
    EXPECT_TRUE(RTU::RectangleContainsScreenPoint(button, {810, 520}, nullptr));

    // Turned edge-on, no screen point maps onto it: the conversion says so.
    button->transform()->localRotation(Euler(0, 90, 0));
    local = Vector2(7);
    EXPECT_FALSE(RTU::ScreenPointToLocalPointInRectangle(button, {790, 590}, nullptr, local));
    EXPECT_EQ(local, Vector2(7));
    EXPECT_FALSE(RTU::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, nullptr, local));
}

TEST_F(UiWorld, CameraViewConversionsThroughAPerspectiveProjection) {
    // A left-handed camera at the origin looking down +z, 60° vertical view, 800 x 600 pixels.
    ScreenView view;
    view.pixelRect = Rect(0, 0, 800, 600);
    view.worldToClip = glm::perspectiveLH_NO(glm::radians(60.f), 800.f / 600.f, 0.1f, 1000.f);

    // A 2 x 2 m board 10 m ahead, facing the camera.
    GameObject* go = GameObject::Create("Board");
    auto* board = go->AddComponent<RectTransform>();
    board->sizeDelta({2, 2});
    go->transform()->position({0, 0, 10});

    Vector3 screen = view.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(screen.x, 400, 1e-3f);
    EXPECT_NEAR(screen.y, 300, 1e-3f);
    EXPECT_NEAR(screen.z, 10, 1e-3f);
    // The board's top edge: 1 m up at 10 m, tan(30°) * 10 m is half the screen height.
    float top = 300 + 300 * 1 / (10 * std::tan(glm::radians(30.f)));
    EXPECT_NEAR(RTU::WorldToScreenPoint(&view, {0, 1, 10}).y, top, 1e-2f);

    Vector2 local;
    ASSERT_TRUE(RTU::ScreenPointToLocalPointInRectangle(board, {400, top}, &view, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 1, 1e-3f);
    EXPECT_TRUE(RTU::RectangleContainsScreenPoint(board, {400, top - 1}, &view));
    EXPECT_FALSE(RTU::RectangleContainsScreenPoint(board, {400, top + 1}, &view));

    // Behind the camera nothing can be hit.
    go->transform()->position({0, 0, -10});
    EXPECT_FALSE(RTU::ScreenPointToLocalPointInRectangle(board, {400, 300}, &view, local));
}
