// A landscape game on an upright screen: cameras and screen overlays keep to a centred
// landscape band, and a pointer in the band lands where it is drawn.
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace pea;

TEST(DrawArea, UprightScreensGetACentredLandscapeBandAndOthersTheWholeScreen) {
    struct Case {
        int w, h;
        float minAspect;
        Rect expected;
    };
    const Case cases[] = {
        {1920, 1080, 1, {0, 0, 1920, 1080}},  // landscape: the whole screen
        {1024, 768, 1, {0, 0, 1024, 768}},    // 4:3 is still landscape
        {1080, 1080, 1, {0, 0, 1080, 1080}},  // square: as wide as the game asks
        {1080, 1920, 1, {0, 656, 1080, 608}}, // upright 9:16: a 16:9 band in the middle
        {390, 844, 1, {0, 312, 390, 219}},    // a phone held up
        {1080, 1920, 0, {0, 0, 1080, 1920}},  // a game that takes any shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Rect r = DrawArea(c.w, c.h, c.minAspect, 16.f / 9.f);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

TEST(DrawArea, CamerasAndOverlaysKeepToTheBandAndSpanningCanvasesTakeTheWholeScreen) {
    Engine engine;
    engine.screen.width = 1080;
    engine.screen.height = 1920;
    engine.screen.minAspect = 1;
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->rect = Rect(0.5f, 0, 0.5f, 1); // the right half of the game's view
    Rect px = cam->pixelRect();
    EXPECT_EQ(px.x, 540);
    EXPECT_EQ(px.y, 656);
    EXPECT_EQ(px.width, 540);
    EXPECT_EQ(px.height, 608);

    auto canvasOf = [&](bool spans) {
        GameObject* go = GameObject::Create(spans ? "Bars" : "Game");
        auto* c = go->AddComponent<Canvas>();
        c->spansScreen = spans;
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1920, 1080};
        scaler->screenMatchMode = ScreenMatchMode::Expand;
        return c;
    };
    Canvas* game = canvasOf(false);
    Canvas* bars = canvasOf(true);
    engine.RunFrames(1);
    game->Layout();
    bars->Layout();
    // The game's canvas is its 1920x1080 design, drawn over the band's pixels.
    EXPECT_NEAR(game->size().x, 1920, 0.5f);
    EXPECT_NEAR(game->size().y, 1080, 1.f); // the band is whole pixels tall
    auto corners = game->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 0, 0.5f);
    EXPECT_NEAR(corners[0].y, 656, 0.5f);
    EXPECT_NEAR(corners[2].y, 656 + 608, 0.5f);
    auto whole = bars->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(whole[0].y, 0, 0.5f);
    EXPECT_NEAR(whole[2].y, 1920, 0.5f);
}
