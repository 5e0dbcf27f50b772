/*
 * Builds fixed and floating sticks on a test canvas and checks the value they report, where their
 * background and handle are drawn, and which finger holds them. Most tests press, move or lift a
 * simulated finger, run one frame and then read the stick; a few call SetInput or the pointer
 * handlers directly. Values are measured in background radii, so with the 200-unit background 100
 * canvas units are a full push. A floating stick's centre has to be read after the press, because
 * the press moves its background.
 */
#include "engine/ui/UiWorld.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/player/FixedJoystick.h"
#include "game/player/FloatingJoystick.h"

#include <cmath>

using namespace pea;
using pea::test::UiWorld;

namespace {

struct Sticks : UiWorld {
    /// A stick whose touch area is 400 x 300 canvas units with its bottom-left at
    /// `corner`, holding a 200 x 200 background (radius 100) at the area's centre
    /// and a 50 x 50 handle inside it.
    template <class J> J* MakeStick(Vector2 corner = {0, 0}, float deadZone = 0, float handleRange = 1) {
        RectTransform* area = Box(J::StaticType().name, corner, {400, 300});
        auto* bg = Place("Background", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), {0, 0}, {200, 200},
                         area->transform());
        auto* handle =
            Place("Handle", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), {0, 0}, {50, 50}, bg->transform());
        J* stick = area->gameObject()->template AddComponent<J>();
        // The references are filled in before the frame at the end runs, so the stick's first
        // frame finds them set; BadSetupLogsAndGivesNoInput shows the message logged when the
        // background is missing.
        stick->background = bg;
        stick->handle = handle;
        stick->deadZone = deadZone;
        stick->handleRange = handleRange;
        engine.RunFrames(1);
        return stick;
    }
    /// Where the background's centre is on the screen, pixels.
    static Vector2 BackgroundOnScreen(Joystick* j) {
        return RectTransformUtility::WorldToScreenPoint(j->cam.get(), j->background->transform()->position());
    }
    void Frame() { engine.RunFrames(1); }
};

void ExpectNear(Vector2 got, Vector2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

} // namespace

TEST_F(Sticks, FingerOffsetInBackgroundRadiiIsTheInput) {
    // Negative editor values act as their absolute values.
    auto* stick = MakeStick<FixedJoystick>({0, 0}, -0.2f, -0.5f);
    EXPECT_EQ(stick->DeadZone(), 0.2f);
    EXPECT_EQ(stick->HandleRange(), 0.5f);
    const Vector2 centre(200, 150);
    ASSERT_EQ(BackgroundOnScreen(stick), centre);

    // Held off-centre without moving: the stick is taken but reports nothing yet.
    fingers.Down(0, centre + Vector2(60, 0));
    Frame();
    EXPECT_TRUE(stick->touched);
    EXPECT_EQ(stick->Direction(), Vector2(0));

    struct Case {
        AxisOptions axes;
        Vector2 offset; // canvas units = pixels at scale 1
        Vector2 want;
    };
    const Case cases[] = {
        {AxisOptions::Both, {15, 0}, {0, 0}}, // inside the dead zone
        {AxisOptions::Both, {20, 0}, {0, 0}}, // exactly at the dead zone: still nothing
        {AxisOptions::Both, {0, -20}, {0, 0}},
        {AxisOptions::Both, {21, 0}, {0.21f, 0}},        // just past it: the whole offset, not the excess
        {AxisOptions::Both, {0, 50}, {0, 0.5f}},         // half a radius
        {AxisOptions::Both, {300, 0}, {1, 0}},           // beyond the rim: clamped to length 1
        {AxisOptions::Both, {-180, 240}, {-0.6f, 0.8f}}, // clamped, direction kept
        {AxisOptions::Both, {60, -80}, {0.6f, -0.8f}},   // exactly on the rim
        {AxisOptions::Horizontal, {0, 50}, {0, 0}},      // straight above a sideways stick
        {AxisOptions::Horizontal, {30, 40}, {0.3f, 0}},
        {AxisOptions::Horizontal, {-15, 90}, {0, 0}}, // what is left after filtering is in the dead zone
        {AxisOptions::Vertical, {30, 40}, {0, 0.4f}},
    };
    // The finger stays down through the whole table, so each row is a drag from the place of the
    // row before, and a value left over from that row could show up as a failure.
    for (const Case& c : cases) {
        std::string what =
            EnumName(c.axes) + " " + std::to_string(c.offset.x) + "," + std::to_string(c.offset.y);
        stick->AxisOptions(c.axes);
        fingers.MoveTo(0, centre + c.offset);
        Frame();
        // For {60, -80} the value is {0.6, -0.8} and the handle checked next sits at {30, -40}:
        // radius 100 times the handle range 0.5.
        ExpectNear(stick->Direction(), c.want, what);
        // The handle follows inside the background, scaled by the handle range.
        ExpectNear(stick->handle->anchoredPosition(), c.want * 100.f * 0.5f, what);
    }
}

// With both axes on, the angle from straight up decides whether a component snaps to its sign or
// to zero. fromUp(30) is {0.25, 0.433}: 30 lies between 22.5 and 157.5, so x becomes 1 while the
// unsnapped y stays 0.433. SetInput takes the vector as given, without the axis filter of a drag,
// which is why the Horizontal row still reports a y of -1.
TEST_F(Sticks, SnappedAxesReportMinusOneZeroOrOne) {
    auto* stick = MakeStick<FixedJoystick>();
    auto fromUp = [](float degrees, float length = 0.5f) {
        return Vector2(std::sin(degrees * Deg2Rad), std::cos(degrees * Deg2Rad)) * length;
    };
    struct Case {
        AxisOptions axes;
        bool snapX, snapY;
        Vector2 input;
        Vector2 want;
    };
    const Case cases[] = {
        {AxisOptions::Both, true, false, fromUp(30), {1, fromUp(30).y}},
        {AxisOptions::Both, true, false, fromUp(-30), {-1, fromUp(-30).y}},
        {AxisOptions::Both, true, false, fromUp(10), {0, fromUp(10).y}},
        {AxisOptions::Both, true, false, fromUp(170), {0, fromUp(170).y}},
        {AxisOptions::Both, true, false, {-0.3f, 0}, {-1, 0}},
        {AxisOptions::Both, false, true, fromUp(60), {fromUp(60).x, 1}},
        {AxisOptions::Both, false, true, fromUp(80), {fromUp(80).x, 0}},
        {AxisOptions::Both, false, true, fromUp(-100), {fromUp(-100).x, 0}},
        {AxisOptions::Both, false, true, fromUp(130), {fromUp(130).x, -1}},
        // Either side of each boundary: 22.5 and 157.5 degrees from up for x, 67.5 and 112.5 for y.
        {AxisOptions::Both, true, false, fromUp(22.4f), {0, fromUp(22.4f).y}},
        {AxisOptions::Both, true, false, fromUp(22.6f), {1, fromUp(22.6f).y}},
        {AxisOptions::Both, true, false, fromUp(-157.4f), {-1, fromUp(-157.4f).y}},
        {AxisOptions::Both, true, false, fromUp(-157.6f), {0, fromUp(-157.6f).y}},
        {AxisOptions::Both, false, true, fromUp(67.4f), {fromUp(67.4f).x, 1}},
        {AxisOptions::Both, false, true, fromUp(67.6f), {fromUp(67.6f).x, 0}},
        {AxisOptions::Both, false, true, fromUp(-112.4f), {fromUp(-112.4f).x, 0}},
        {AxisOptions::Both, false, true, fromUp(-112.6f), {fromUp(-112.6f).x, -1}},
        {AxisOptions::Both, true, true, {0, 0.5f}, {0, 1}}, // a zero component stays zero
        // One axis only: any non-zero value is its sign.
        {AxisOptions::Horizontal, true, true, {0.05f, -0.01f}, {1, -1}},
        {AxisOptions::Vertical, true, false, {-0.9f, 0.1f}, {-1, 0.1f}},
    };
    for (const Case& c : cases) {
        stick->AxisOptions(c.axes);
        stick->SnapX(c.snapX);
        stick->SnapY(c.snapY);
        stick->SetInput(c.input);
        ExpectNear(stick->Direction(), c.want, std::to_string(c.input.x) + "," + std::to_string(c.input.y));
    }
}

// Runs one script on both kinds of stick: finger 0 takes the stick, finger 1 tries to interfere
// from inside the same touch area, and finger 0 must still steer and release it.
TEST_F(Sticks, OneFingerOwnsEachStick) {
    auto* fixed = MakeStick<FixedJoystick>({0, 0});
    auto* floating = MakeStick<FloatingJoystick>({400, 0});
    for (Joystick* stick : std::initializer_list<Joystick*>{fixed, floating}) {
        SCOPED_TRACE(stick->name());
        Vector2 corner = Vector2(stick->baseRect->GetWorldCorners()[0]);
        fingers.Down(0, corner + Vector2(200, 150));
        Frame();
        // Read after the press, because a floating stick moves its background to the finger;
        // moving 50 pixels from here is then half a radius on both kinds.
        Vector2 centre = BackgroundOnScreen(stick);
        fingers.MoveTo(0, centre + Vector2(50, 0));
        Frame();
        ExpectNear(stick->Direction(), {0.5f, 0}, "first finger");

        // A second finger on the held stick: its press, drags and release change nothing.
        fingers.Down(1, corner + Vector2(350, 250));
        Frame();
        fingers.MoveTo(1, corner + Vector2(20, 20));
        Frame();
        // A second press accepted by the floating stick would have carried its background over to
        // finger 1.
        EXPECT_EQ(BackgroundOnScreen(stick), centre);
        ExpectNear(stick->Direction(), {0.5f, 0}, "second finger moved");
        fingers.Up(1);
        Frame();
        EXPECT_TRUE(stick->touched);
        EXPECT_EQ(stick->pointer_Id, 0);

        fingers.MoveTo(0, centre + Vector2(0, -100));
        Frame();
        ExpectNear(stick->Direction(), {0, -1}, "first finger again");
        fingers.Up(0);
        Frame();
        EXPECT_FALSE(stick->touched);
        EXPECT_EQ(stick->Direction(), Vector2(0));
        EXPECT_EQ(stick->handle->anchoredPosition(), Vector2(0));
    }
    EXPECT_FALSE(floating->background->gameObject()->activeSelf());
}

// Runs two sticks through two ways of letting go, four rounds in all. In each round one finger is
// down and off-centre when the stick is freed, is then shown to have lost its hold, and a new
// finger takes the stick again.
TEST_F(Sticks, ResetOrSwitchingOffFreesAHeldStick) {
    auto* fixed = MakeStick<FixedJoystick>({0, 0});
    auto* floating = MakeStick<FloatingJoystick>({400, 0});
    using Free = std::function<void(Joystick*)>;
    const std::pair<const char*, Free> ways[] = {
        {"ResetInput", [](Joystick* j) { j->ResetInput(); }},
        {"switched off and on",
         [](Joystick* j) {
             j->gameObject()->SetActive(false);
             j->gameObject()->SetActive(true);
         }},
    };
    // Goes up twice per round, so each press comes from a finger number not used before (0 to 7 in
    // all) and a matching pointer_Id cannot be a leftover.
    int id = 0;
    for (Joystick* stick : std::initializer_list<Joystick*>{fixed, floating})
        for (auto& [how, free] : ways) {
            SCOPED_TRACE(stick->name() + " " + how);
            Vector2 at = Vector2(stick->baseRect->GetWorldCorners()[0]) + Vector2(200, 150);
            fingers.Down(id, at);
            Frame();
            fingers.MoveTo(id, at + Vector2(40, 40));
            Frame();
            ASSERT_NE(stick->Direction(), Vector2(0));

            free(stick);
            // Checked without running a frame in between: freeing has to take effect during the
            // call itself.
            EXPECT_FALSE(stick->touched);
            EXPECT_EQ(stick->Direction(), Vector2(0));
            EXPECT_EQ(stick->handle->anchoredPosition(), Vector2(0));
            EXPECT_EQ(stick->background->gameObject()->activeSelf(), stick == fixed);
            // The finger still resting on it steers nothing until it presses again.
            fingers.MoveTo(id, at + Vector2(-60, 10));
            Frame();
            EXPECT_EQ(stick->Direction(), Vector2(0));
            EXPECT_FALSE(stick->touched);
            fingers.Up(id);
            Frame();
            ++id;
            fingers.Down(id, at);
            Frame();
            EXPECT_TRUE(stick->touched);
            EXPECT_EQ(stick->pointer_Id, id);
            fingers.Up(id);
            Frame();
            ++id;
        }
}

// ScaledOverlay draws 2 pixels per canvas unit; the other two keep 1, which the press and drag
// distances in the test rely on.
enum class CanvasSetup { Overlay, ScaledOverlay, ThroughACamera };

struct FloatingOnCanvas : Sticks, ::testing::WithParamInterface<CanvasSetup> {};

TEST_P(FloatingOnCanvas, LandsUnderTheFingerAndMeasuresInRadii) {
    float scale = 1;
    if (GetParam() == CanvasSetup::ScaledOverlay) {
        scale = 2;
        canvas->gameObject()->AddComponent<CanvasScaler>()->scaleFactor = scale;
    }
    if (GetParam() == CanvasSetup::ThroughACamera) {
        GameObject* eye = GameObject::Create("UICamera");
        // The camera is moved and turned so that world and screen positions differ; a conversion
        // that left the camera out would miss the finger.
        eye->transform()->SetPositionAndRotation({3, 2, -5}, Euler(10, 30, 0));
        canvas->renderMode(RenderMode::ScreenSpaceCamera);
        canvas->worldCamera = eye->AddComponent<Camera>();
    }
    auto* stick = MakeStick<FloatingJoystick>({0, 0});
    EXPECT_FALSE(stick->background->gameObject()->activeSelf());

    // At scale 2 this is pixel (260, 180). It is away from the area's centre at (200, 150) units,
    // so the background has to move to pass.
    const Vector2 press(130 * scale, 90 * scale);
    fingers.Down(4, press);
    Frame();
    EXPECT_TRUE(stick->background->gameObject()->activeSelf());
    EXPECT_EQ(stick->cam.get(), canvas->eventCamera());
    ExpectNear(BackgroundOnScreen(stick), press, "background under the finger");
    ExpectNear(stick->Direction(), Vector2(0), "at the centre");
    // Half a radius (50 canvas units) in screen pixels.
    fingers.MoveTo(4, press + Vector2(0, 50 * scale));
    Frame();
    ExpectNear(stick->Direction(), {0, 0.5f}, "half a radius up");
    fingers.Up(4);
    Frame();
    EXPECT_FALSE(stick->background->gameObject()->activeSelf());
    EXPECT_FALSE(stick->touched);
}

// Turned edge-on to the screen, the stick's rectangle has no point under the
// press: the background lands at the rectangle's zero point, shown, and the
// stick is held.
TEST_F(Sticks, FloatingPressThatCannotBeConvertedLandsAtZero) {
    auto* stick = MakeStick<FloatingJoystick>({0, 0});
    // Starts away from zero, so ending at zero shows that the press moved it.
    stick->background->anchoredPosition({40, 30});
    stick->transform()->rotation(Euler(0, 90, 0));
    Vector2 local;
    ASSERT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(stick->baseRect.get(), {130, 90},
                                                                          stick->cam.get(), local));
    PointerEventData e;
    e.pointerId = 2;
    e.position = {130, 90};
    // Called directly because a simulated finger needs a point of the rectangle to land on.
    stick->OnPointerDown(e);
    EXPECT_TRUE(stick->touched);
    EXPECT_TRUE(stick->background->gameObject()->activeSelf());
    EXPECT_EQ(stick->background->anchoredPosition(), Vector2(0));
}

// A setup added to the enum is not tested until it is listed here as well.
INSTANTIATE_TEST_SUITE_P(Canvases, FloatingOnCanvas,
                         ::testing::Values(CanvasSetup::Overlay, CanvasSetup::ScaledOverlay,
                                           CanvasSetup::ThroughACamera));

TEST_F(Sticks, BadSetupLogsAndGivesNoInput) {
    // Opened before the sticks are made so that messages from their first frames are counted.
    LogCapture log;
    // Outside any canvas.
    GameObject* loose = GameObject::Create("LooseStick");
    loose->AddComponent<RectTransform>();
    auto* outside = loose->AddComponent<FixedJoystick>();
    outside->background = Place("Background", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), {0, 0}, {200, 200},
                                loose->transform());
    outside->handle = Place("Handle", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), {0, 0}, {50, 50},
                            outside->background->transform());
    // Without a background, and with a background of no size.
    auto* bare = Box("BareStick", {0, 0}, {400, 300})->gameObject()->AddComponent<FloatingJoystick>();
    auto* flat = MakeStick<FixedJoystick>({400, 0});
    flat->background->sizeDelta(Vector2(0));
    engine.RunFrames(1);
    // The loose stick has been through two frames by now, one inside MakeStick and the one above,
    // so a count of 1 also shows that the message is not repeated per frame.
    EXPECT_EQ(log.Count("The Joystick is not placed inside a canvas"), 1);
    EXPECT_TRUE(log.Contains("Joystick BareStick: background is not set"));

    PointerEventData e;
    e.pointerId = 0;
    for (Joystick* stick : std::initializer_list<Joystick*>{outside, bare, flat}) {
        SCOPED_TRACE(stick->name());
        e.position = Vector2(stick->baseRect->GetWorldCorners()[0]) + Vector2(200, 150);
        stick->OnPointerDown(e);
        // For the flat stick this offset is measured against a radius of 0, where a plain division
        // would not give a finite value; zero is expected instead.
        e.position += Vector2(70, -20);
        stick->OnDrag(e);
        EXPECT_EQ(stick->Direction(), Vector2(0));
        stick->OnPointerUp(e);
        stick->ResetInput();
        EXPECT_FALSE(stick->touched);
    }
}
