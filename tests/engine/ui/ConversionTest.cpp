#include "UiWorld.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"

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

TEST_F(UiWorld, CameraConversionsAndACanvasDrawnThroughACamera) {
    // A camera at the origin looking down +z with a 60° vertical view, the full 800 x 600 screen.
    GameObject* eye = GameObject::Create("UICamera");
    auto* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = 60;

    // A 2 x 2 m board 10 m ahead, facing the camera.
    GameObject* go = GameObject::Create("Board");
    auto* board = go->AddComponent<RectTransform>();
    board->sizeDelta({2, 2});
    go->transform()->position({0, 0, 10});
    EXPECT_EQ(RTU::WorldToScreenPoint(cam, {0, 0, 10}), Vector2(400, 300));
    // The board's top edge, 1 m up at 10 m: tan(30°) * 10 m is half the screen's height.
    float top = 300 + 300 / (10 * std::tan(30 * Deg2Rad));
    EXPECT_NEAR(RTU::WorldToScreenPoint(cam, {0, 1, 10}).y, top, 1e-2f);
    Vector2 local;
    ASSERT_TRUE(RTU::ScreenPointToLocalPointInRectangle(board, {400, top}, cam, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 1, 1e-3f);
    EXPECT_TRUE(RTU::RectangleContainsScreenPoint(board, {400, top - 1}, cam));
    EXPECT_FALSE(RTU::RectangleContainsScreenPoint(board, {400, top + 1}, cam));
    go->transform()->position({0, 0, -10}); // behind the camera nothing can be hit
    EXPECT_FALSE(RTU::ScreenPointToLocalPointInRectangle(board, {400, 300}, cam, local));

    // A canvas drawn through the camera stands in front of it and fills its view:
    // its corner elements land on the screen's corners, and conversions through
    // the camera give the same local points as the overlay did.
    eye->transform()->SetPositionAndRotation({3, 2, -5}, Euler(10, 30, 0));
    canvas->renderMode(RenderMode::ScreenSpaceCamera);
    canvas->worldCamera = cam;
    canvas->planeDistance = 20;
    auto* button = Place("Button", Vector2(1), Vector2(1), Vector2(1), {-10, -10}, {100, 50});
    engine.RunFrames(1);
    EXPECT_EQ(canvas->eventCamera(), cam);
    EXPECT_NEAR(Distance(canvas->transform()->position(), eye->transform()->position()), 20, 1e-3f);
    auto corners = button->GetWorldCorners();
    Vector2 topRight = RTU::WorldToScreenPoint(cam, corners[2]);
    EXPECT_NEAR(topRight.x, 790, 1e-2f);
    EXPECT_NEAR(topRight.y, 590, 1e-2f);
    ASSERT_TRUE(RTU::ScreenPointToLocalPointInRectangle(button, {740, 565}, cam, local));
    EXPECT_NEAR(local.x, -50, 1e-2f);
    EXPECT_NEAR(local.y, -25, 1e-2f);
    EXPECT_EQ(UISystem::Get().Raycast({740, 565})->gameObject(), button->gameObject());
    EXPECT_EQ(UISystem::Get().Raycast({400, 565}), nullptr);

    // Without an enabled camera the canvas falls back to an overlay.
    cam->enabled(false);
    engine.RunFrames(1);
    EXPECT_EQ(canvas->eventCamera(), nullptr);
    EXPECT_EQ(RTU::WorldToScreenPoint(nullptr, button->GetWorldCorners()[2]), Vector2(790, 590));
}
