#include "engine/ui/UiWorld.h"

#include "engine/ui/RectTransformUtility.h"
#include "game/player/LookJoystick.h"

#include <functional>
#include <optional>

using namespace pea;
using pea::test::UiWorld;

namespace {

struct LookPad : UiWorld {
    LookJoystick* pad = nullptr;
    RectTransform* shoot = nullptr;
    RectTransform* gravy = nullptr;
    int shootDown = 0, shootUp = 0, gravyDown = 0, gravyUp = 0;

    /// The right half of the 800 x 600 screen, with two 80 x 80 follow buttons
    /// anchored at the pad's pivot (its bottom-left): shoot centred at screen
    /// (500, 100), gravy at (700, 100).
    void SetUp() override {
        UiWorld::SetUp();
        RectTransform* area = Box("LookPad", {400, 0}, {400, 600});
        shoot =
            Place("Shoot", Vector2(0), Vector2(0), Vector2(0.5f), {100, 100}, {80, 80}, area->transform());
        gravy =
            Place("Gravy", Vector2(0), Vector2(0), Vector2(0.5f), {300, 100}, {80, 80}, area->transform());
        pad = area->gameObject()->AddComponent<LookJoystick>();
        pad->shoot_Btn = shoot;
        pad->gravy_Btn = gravy;
        pad->shootDownEvent.AddListener([this] { ++shootDown; });
        pad->shootUpEvent.AddListener([this] { ++shootUp; });
        pad->gravyDownEvent.AddListener([this] { ++gravyDown; });
        pad->gravyUpEvent.AddListener([this] { ++gravyUp; });
        engine.RunFrames(1);
    }
    void Frame() { engine.RunFrames(1); }
    static Vector2 OnScreen(RectTransform* rt) {
        return RectTransformUtility::WorldToScreenPoint(nullptr, rt->transform()->position());
    }
};

void ExpectNear(Vector2 got, Vector2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

} // namespace

// Ten pixels of movement make a full value and longer moves are shortened to length 1: 5 pixels
// give 0.5, 30 give 1. A move counts from the last measured place, so the unmeasured 0.5 pixel
// leaves that place alone and the next 0.7 makes 1.2 pixels, 0.12.
TEST_F(LookPad, MovementSinceTheLastMeasurementBecomesTheValue) {
    Vector2 at(600, 300);
    fingers.Down(0, at);
    Frame();
    EXPECT_TRUE(pad->touched);
    EXPECT_FALSE(pad->drag) << "a press alone turns nothing";
    EXPECT_EQ(pad->Direction(), Vector2(0));

    struct Step {
        const char* what;
        std::optional<Vector2> move; // none: the finger rests this frame
        bool drag;
        Vector2 want;
    };
    const Step steps[] = {
        {"5 pixels", Vector2(5, 0), true, {0.5f, 0}},
        {"30 pixels", Vector2(0, -30), true, {0, -1}},
        {"from the new place", Vector2(-3, 4), true, {-0.3f, 0.4f}},
        {"resting", std::nullopt, false, {0, 0}},
        {"moving again", Vector2(-50, -50), true, {-0.70710678f, -0.70710678f}},
        {"below a pixel", Vector2(0.5f, 0), false, {0, 0}},
        // The half pixel was not measured: it counts with the next movement.
        {"creeping on", Vector2(0.7f, 0), true, {0.12f, 0}},
    };
    for (const Step& s : steps) {
        // `at` adds up over the rows; a resting row sends no move, so the frame finds the finger
        // where it was.
        if (s.move) {
            at += *s.move;
            fingers.MoveTo(0, at);
        }
        Frame();
        EXPECT_EQ(pad->drag, s.drag) << s.what;
        ExpectNear(pad->Direction(), s.want, s.what);
        EXPECT_EQ(pad->Horizontal(), pad->input.x);
        EXPECT_EQ(pad->vertical(), pad->input.y);
    }
}

// The movement counts per sixtieth of a second: a finger that moves 20 pixels in a
// frame of 1/15 s moved 5 a sixtieth, and the whole swipe turns the camera as far
// as at 60 frames a second.
TEST_F(LookPad, ALongFrameMeasuresTheMovementPerSixtiethOfASecond) {
    Vector2 at(600, 300);
    fingers.Down(0, at);
    Frame();
    at += Vector2(20, 0);
    fingers.MoveTo(0, at);
    engine.Step(1.f / 15);
    EXPECT_TRUE(pad->drag);
    ExpectNear(pad->Direction(), {0.5f, 0}, "20 pixels in a frame of 1/15 s");
    // Still capped at length 1 (600 pixels a second or more).
    at += Vector2(0, 60);
    fingers.MoveTo(0, at);
    engine.Step(1.f / 15);
    ExpectNear(pad->Direction(), {0, 1}, "60 pixels in a frame of 1/15 s");
    // Resting ends the drag whatever the frame's length.
    at += Vector2(0.5f, 0);
    fingers.MoveTo(0, at);
    engine.Step(1.f / 15);
    EXPECT_FALSE(pad->drag);
}

TEST_F(LookPad, ASecondFingerIsIgnored) {
    fingers.Down(0, {600, 300});
    Frame();
    fingers.Down(1, {700, 500});
    Frame();
    fingers.MoveTo(1, {650, 450});
    Frame();
    EXPECT_FALSE(pad->drag);
    EXPECT_EQ(pad->Direction(), Vector2(0));
    fingers.Up(1);
    Frame();
    EXPECT_TRUE(pad->touched);
    EXPECT_EQ(pad->pointer_Id, 0);
    // Lifting the owner would run both release lists; the sum staying 0 shows that finger 1 was
    // not taken for it.
    EXPECT_EQ(shootUp + gravyUp, 0);

    fingers.MoveTo(0, {600, 305});
    Frame();
    ExpectNear(pad->Direction(), {0, 0.5f}, "the owner still turns the camera");
}

TEST_F(LookPad, LiftingLeavingOrResetLetsGo) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"lifted", [this] { fingers.Up(0); }},
        {"dragged out of the pad",
         [this] {
             fingers.MoveTo(0, {300, 300});
         }},
        {"reset", [this] { pad->ResetInput(); }},
    };
    for (auto& [how, letGo] : ways) {
        SCOPED_TRACE(how);
        // Each way starts from zero, because each is expected to run the release lists exactly
        // once.
        shootUp = gravyUp = 0;
        fingers.Down(0, {600, 300});
        Frame();
        fingers.MoveTo(0, {620, 300});
        Frame();
        ASSERT_TRUE(pad->drag);
        letGo();
        Frame();
        EXPECT_FALSE(pad->touched);
        // Both release lists run although neither button was pressed.
        EXPECT_EQ(shootUp, 1);
        EXPECT_EQ(gravyUp, 1);
        // The hold is gone after one frame, but the drag flag and the value are read after a
        // second one, with no owner left.
        Frame();
        EXPECT_FALSE(pad->drag);
        EXPECT_EQ(pad->Direction(), Vector2(0));
        // The finger is still down after leaving the pad or a reset; lifting it now must not run
        // the release lists a second time.
        if (fingers.IsDown(0)) fingers.Up(0);
        Frame();
        EXPECT_EQ(shootUp, 1) << "a finger that no longer owns the pad releases nothing";
    }
    EXPECT_EQ(shootDown + gravyDown, 0);
}

TEST_F(LookPad, AFollowButtonPressedFollowsTheFingerUntilRelease) {
    fingers.Down(0, {500, 100});
    Frame();
    EXPECT_EQ(shootDown, 1);
    EXPECT_EQ(gravyDown, 0);
    EXPECT_TRUE(pad->shoot_follow);
    // Far outside the resting button, whose 80 x 80 square spans x 460 to 540, so the finger keeps
    // the button by having pressed it, not by being over it.
    fingers.MoveTo(0, {650, 400});
    Frame();
    EXPECT_EQ(OnScreen(shoot), Vector2(650, 400));
    EXPECT_EQ(OnScreen(gravy), Vector2(700, 100)) << "the other button stays at rest";
    fingers.Up(0);
    Frame();
    EXPECT_EQ(OnScreen(shoot), Vector2(500, 100)) << "back at rest";
    EXPECT_FALSE(pad->shoot_follow);

    // A hidden button takes no press, even where it would be.
    gravy->gameObject()->SetActive(false);
    fingers.Down(0, {700, 100});
    Frame();
    EXPECT_TRUE(pad->touched);
    EXPECT_EQ(gravyDown, 0);
    EXPECT_FALSE(pad->gravy_follow);
}
