// Draws small canvases offscreen (Mesa through EGL, no display needed) and checks
// pixels. Where no GL can be had the tests say so and are skipped.
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"

#include "../render/OffscreenWorld.h"
#include "UiWorld.h"

using namespace pea;

namespace {

// The canvas has no scaler, so one canvas unit is one pixel and the positions below can be read
// straight off the image.
constexpr int kW = 200, kH = 100;

struct UiPixelTest : test::OffscreenWorld {
    Canvas* canvas = nullptr;

    // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so no test runs with
    // the canvas still null.
    void SetUp() override {
        std::string why;
        if (!Open(kW, kH, why, 1))
            GTEST_SKIP() << "no offscreen OpenGL here: " << why; // 1 sample: exact edges
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }
    // With both anchors and the pivot at zero, the anchored position is the bottom-left corner and
    // sizeDelta the full size. Boxes made later are drawn over earlier ones, which the blending
    // check relies on.
    Image* Box(Vector2 corner, Vector2 size, Color color) {
        GameObject* go = GameObject::Create("Box", canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin(Vector2(0));
        rt->anchorMax(Vector2(0));
        rt->pivot(Vector2(0));
        rt->sizeDelta(size);
        rt->anchoredPosition(corner);
        auto* image = go->AddComponent<Image>();
        image->color = color;
        return image;
    }
    // y counts from the bottom, like the canvas's own coordinates. Alpha is left out.
    Color At(int x, int y) const {
        const uint8_t* p = RGBA(x, y);
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
    }
};

// 0.02 is about five steps of an 8-bit channel, so half blue passes whether it is stored as 127 or
// 128.
void ExpectColor(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.02f) << where;
    EXPECT_NEAR(got.g, want.g, 0.02f) << where;
    EXPECT_NEAR(got.b, want.b, 0.02f) << where;
}

} // namespace

TEST_F(UiPixelTest, OverlayDrawsImagesFillsBlendingAndText) {
    Box({0, 0}, {100, 100}, {1, 0, 0, 1});
    Image* bar = Box({100, 50}, {100, 50}, {0, 1, 0, 1});
    bar->type = ImageType::Filled;
    bar->fillAmount(0.5f);
    // Covers x from 50 to 150 and y from 0 to 20, so it crosses the red panel's edge at x = 100
    // and gives both blends in one box.
    Box({50, 0}, {100, 20}, {0, 0, 1, 0.5f}); // half-transparent over the red and the black
    GameObject* label = GameObject::Create("Label", canvas->transform());
    auto* rt = label->AddComponent<RectTransform>();
    rt->anchorMin(Vector2(0));
    rt->anchorMax(Vector2(0));
    rt->pivot(Vector2(0));
    rt->sizeDelta({100, 40});
    rt->anchoredPosition({100, 5});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 28;
    text->text("糖豆");
    Frame();

    ExpectColor(At(50, 50), {1, 0, 0}, "red panel");
    ExpectColor(At(125, 75), {0, 1, 0}, "filled half of the bar");
    ExpectColor(At(175, 75), {0, 0, 0}, "empty half of the bar");
    ExpectColor(At(75, 10), {0.5f, 0, 0.5f}, "blue at half alpha over red");
    ExpectColor(At(125, 10), {0, 0, 0.5f}, "blue at half alpha over black");
    int white = 0, dark = 0;
    // Starts at y = 21, just above the blue strip, which would tint the pixels. Two characters of
    // 28 pixels reach to about x = 156, so the 60 columns hold both. Partly covered edge pixels
    // count as dark.
    for (int y = 21; y < 45; ++y)
        for (int x = 100; x < 160; ++x) (At(x, y).r > 0.9f && At(x, y).b > 0.9f ? white : dark) += 1;
    EXPECT_GT(white, 80) << "the glyphs are drawn";
    EXPECT_GT(dark, white) << "and they are glyphs, not a block";
}

TEST_F(UiPixelTest, CameraCanvasIsDrawnAfterItsCamerasScene) {
    GameObject* eye = GameObject::Create("UICamera");
    auto* cam = eye->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    // On a 200 pixel wide screen this is x from 100 to 200.
    cam->rect = Rect(0.5f, 0, 0.5f, 1); // the right half of the screen
    canvas->renderMode(RenderMode::ScreenSpaceCamera);
    canvas->worldCamera = cam;
    canvas->planeDistance = 10;
    // Positions now count from the corner of the camera's view, so the box lands on screen at x
    // from 100 to 150.
    Box({0, 0}, {50, 50}, {1, 1, 0, 1}); // the bottom-left corner of the camera's half
    Frame();
    // Yellow here also proves the order: if the camera cleared after the canvas was drawn, this
    // pixel would be blue.
    ExpectColor(At(125, 25), {1, 1, 0}, "the box in the camera's view");
    ExpectColor(At(175, 75), {0, 0, 1}, "the camera's background beside it");
    ExpectColor(At(25, 25), {0, 0, 0}, "nothing outside the camera's half");
}
