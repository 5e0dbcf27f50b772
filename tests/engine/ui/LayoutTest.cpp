/*
 * Checks the scale that CanvasScaler computes for a screen size, and how RectTransform turns
 * anchors, pivot, anchoredPosition and sizeDelta into rectangles and world positions. The scaler
 * is first tried alone with plain inputs, then on a live canvas whose screen changes between
 * frames. The remaining tests keep the canvas size fixed and change elements through setters or by
 * writing the transform directly. Some results are read before a frame has run and others after
 * it, so the place of the RunFrames calls is part of what is tested.
 */
#include "UiWorld.h"

#include "engine/ui/CanvasScaler.h"

using namespace pea;
using pea::test::UiWorld;

namespace {

// Compares x and y only; the z of a world position is ignored.
void ExpectNear(Vector3 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

} // namespace

TEST(CanvasScalerTest, ScaleFactorForEachMode) {
    struct Case {
        ScaleMode mode;
        ScreenMatchMode match;
        float weight;
        Vector2 reference;
        Vector2 screen;
        float expected;
    };
    // The usable cases share two ratios: 1600 / 800 = 2 for width and 900 / 600 = 1.5 for height.
    // Weight 0 takes the width ratio and weight 1 the height ratio, while Expand takes the smaller
    // and Shrink the larger.
    const Case cases[] = {
        {ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, {800, 600}, {1600, 900}, 2},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, {800, 600}, {1600, 900}, 2},
        {ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         1,
         {800, 600},
         {1600, 900},
         1.5f},
        // Halfway on a log scale: the geometric mean of 2 and 1.5.
        {ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0.5f,
         {800, 600},
         {1600, 900},
         std::sqrt(3.f)},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, {800, 600}, {1600, 900}, 1.5f},
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, {800, 600}, {1600, 900}, 2},
        // A broken reference must not collapse the UI.
        {ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, {0, 600}, {1600, 900}, 1},
    };
    for (const Case& c : cases) {
        CanvasScaler s;
        s.uiScaleMode = c.mode;
        // Set in every case but expected only from ConstantPixelSize; the cases that expect 1.5 or
        // 1 would fail if this value leaked into the other mode.
        s.scaleFactor = 2;
        s.screenMatchMode = c.match;
        s.matchWidthOrHeight = c.weight;
        s.referenceResolution = c.reference;
        EXPECT_NEAR(s.ScaleFor(c.screen), c.expected, 1e-4f) << EnumName(c.mode) << " " << EnumName(c.match);
    }
}

TEST_F(UiWorld, AnchoredLayoutFollowsTheScreenSize) {
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    // A button 10 units in from the top-right corner, a panel inset 10 units from
    // every edge, and a badge in the panel's bottom-left corner.
    auto* button = Place("Button", Vector2(1), Vector2(1), Vector2(1), {-10, -10}, {100, 50});
    // With stretched anchors sizeDelta is added to the parent's size, so -20 leaves 10 units free
    // on both sides of the centred pivot.
    auto* panel = Place("Panel", Vector2(0), Vector2(1), Vector2(0.5f), {0, 0}, {-20, -20});
    auto* badge = Place("Badge", Vector2(0), Vector2(0), Vector2(0), {5, 5}, {10, 10}, panel->transform());

    struct Screen {
        int w, h;
        float scale;
    };
    // The second screen has another aspect ratio: at scale 2 the canvas is 800 x 450 units, so its
    // height changes and the anchored elements have to follow.
    for (Screen s : {Screen{800, 600, 1}, Screen{1600, 900, 2}}) {
        engine.screen.width = s.w;
        engine.screen.height = s.h;
        engine.RunFrames(1);
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), s.scale);
        EXPECT_EQ(canvas->size(), Vector2(s.w / s.scale, s.h / s.scale));

        auto b = button->GetWorldCorners();
        ExpectNear(b[2], {s.w - 10 * s.scale, s.h - 10 * s.scale}, "button top-right");
        // 110 is the 10 unit inset plus the width of 100, and 60 is the inset plus the height of
        // 50.
        ExpectNear(b[0], {s.w - 110 * s.scale, s.h - 60 * s.scale}, "button bottom-left");
        // The rectangle is in unscaled units relative to the pivot, here the top-right corner, so
        // it is the same on both screens.
        EXPECT_EQ(button->rect(), Rect(-100, -50, 100, 50));

        auto p = panel->GetWorldCorners();
        ExpectNear(p[0], {10 * s.scale, 10 * s.scale}, "panel bottom-left");
        ExpectNear(p[2], {s.w - 10 * s.scale, s.h - 10 * s.scale}, "panel top-right");
        EXPECT_EQ(panel->rect().size(), canvas->size() - Vector2(20));

        // The panel's inset of 10 plus the badge's own offset of 5. The badge's pivot is its
        // bottom-left corner, so its position must give the same point.
        ExpectNear(badge->GetWorldCorners()[0], {15 * s.scale, 15 * s.scale}, "badge bottom-left");
        ExpectNear(badge->transform()->position(), {15 * s.scale, 15 * s.scale}, "badge pivot");
    }
}

TEST_F(UiWorld, SettersMoveDescendantsAtOnceAndOutsideMovesAreKept) {
    auto* panel = Place("Panel", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), {0, 0}, {200, 100});
    auto* child = Place("Child", Vector2(1), Vector2(1), Vector2(1), {0, 0}, {10, 10}, panel->transform());
    // The panel is centred at (400, 300), and half its size, (100, 50), leads to the corner.
    ExpectNear(child->transform()->position(), {500, 350}, "child at the panel's top-right");

    // Growing the panel moves the corner-anchored child before anything else runs.
    panel->sizeDelta({400, 100});
    ExpectNear(child->transform()->position(), {600, 350}, "after resize");

    // A local position written by other code (a tween, an animation) moves the
    // element, and the move survives the next layout as part of anchoredPosition.
    child->transform()->localPosition({150, 40, 0});
    engine.RunFrames(1);
    // The panel is 400 wide now, so the child's anchor is at (200, 50) from its centre; (150, 40)
    // minus that is (-50, -10).
    EXPECT_EQ(child->anchoredPosition(), Vector2(-50, -10));
    panel->sizeDelta({200, 100});
    // The corner is back at (500, 350), and the kept offset of (-50, -10) is applied to it.
    ExpectNear(child->transform()->position(), {450, 340}, "outside move kept through a resize");

    // An explicit anchoredPosition wins over an earlier outside move.
    child->transform()->localPosition({0, 0, 0});
    // Both writes happen before the next frame, so the later one has to win; keeping the outside
    // move would give (-100, -50) instead.
    child->anchoredPosition({-1, -2});
    engine.RunFrames(1);
    EXPECT_EQ(child->anchoredPosition(), Vector2(-1, -2));
    ExpectNear(child->transform()->position(), {499, 348}, "setter wins");
}

TEST_F(UiWorld, SizeWithCurrentAnchorsOnAStretchedElement) {
    // The anchors meet in x and span the full height in y, so a sizeDelta of zero means no width
    // but the canvas's height of 600.
    auto* pad = Place("Pad", Vector2(0), Vector2(0, 1), Vector2(0, 0.5f), {0, 0}, {0, 0});
    EXPECT_EQ(pad->rect().size(), Vector2(0, 600));
    pad->SetSizeWithCurrentAnchors(0, 480);
    pad->SetSizeWithCurrentAnchors(1, canvas->size().y);
    EXPECT_EQ(pad->rect().size(), Vector2(480, 600));
    // The setter stores the wanted size minus the span of the anchors: 480 - 0 in x and 600 - 600
    // in y.
    EXPECT_EQ(pad->sizeDelta(), Vector2(480, 0));
}
