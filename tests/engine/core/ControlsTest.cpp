// Keys, mouse and gamepad mapped to steering, camera turns and actions.
#include "engine/core/Engine.h"

#include <functional>

#include <gtest/gtest.h>

using namespace pea;

namespace {

struct ControlsTest : ::testing::Test {
    Engine engine;
    Vector2 Move() { return engine.controls.Move(engine); }
    Vector2 Look() { return engine.controls.Look(engine); }
};

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST_F(ControlsTest, KeysSteerAndReleasingThemStops) {
    struct Case {
        std::vector<KeyCode> keys;
        Vector2 expected;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::DownArrow}, {0, -1}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::RightArrow}, {1, 0}},
        {{KeyCode::W, KeyCode::D}, {d, d}},       // a diagonal is no faster than straight on
        {{KeyCode::W, KeyCode::UpArrow}, {0, 1}}, // two keys for one way count once
        {{KeyCode::A, KeyCode::D}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) engine.keyboard.Press(k);
        ExpectNear(Move(), c.expected);
        engine.keyboard.ReleaseAll();
        ExpectNear(Move(), {0, 0});
    }
}

TEST_F(ControlsTest, TheLeftStickHasARadialDeadZone) {
    engine.controls.settings.deadZone = 0.2f;
    struct Case {
        Vector2 raw, expected;
    };
    const Case cases[] = {
        {{0.1f, 0.1f}, {0, 0}}, // length 0.14: inside
        {{0.19f, 0}, {0, 0}},
        {{0.6f, 0}, {0.5f, 0}},                 // (0.6 - 0.2) / 0.8
        {{0, -1}, {0, -1}},                     // a full push still reaches 1
        {{0.15f, 0.15f}, {0.01072f, 0.01072f}}, // each axis alone would be inside a per-axis zone
        {{1, 1}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        engine.gamepad.SetLeftStick(c.raw);
        ExpectNear(Move(), c.expected);
    }
    // Keys and stick together never exceed a full push.
    engine.gamepad.SetLeftStick({0, 1});
    engine.keyboard.Press(KeyCode::W);
    ExpectNear(Move(), {0, 1});
}

TEST_F(ControlsTest, CameraTurnsFromKeysMouseAndRightStickWithSensitivityAndInvert) {
    engine.keyboard.Press(KeyCode::E);
    Vector2 right = Look();
    EXPECT_GT(right.x, 0);
    EXPECT_EQ(right.y, 0);
    engine.keyboard.ReleaseAll();
    engine.keyboard.Press(KeyCode::Q);
    ExpectNear(Look(), {-right.x, 0});
    engine.keyboard.ReleaseAll();
    ExpectNear(Look(), {0, 0});

    // The mouse turns only with the right button held, like a finger on the pad: 10 px is a full turn.
    engine.mouse.delta = {5, -2};
    ExpectNear(Look(), {0, 0});
    engine.mouse.rightHeld = true;
    ExpectNear(Look(), {0.5f, -0.2f});
    engine.mouse.delta = {40, 0};
    ExpectNear(Look(), {1, 0});
    engine.mouse.delta = {5, -2};
    engine.controls.settings.invertLook = true;
    engine.controls.settings.cameraSensitivity = 2;
    ExpectNear(Look(), {1, 0.4f});
    engine.mouse = {};

    engine.controls.settings.deadZone = 0.2f;
    engine.gamepad.rightStick = {0.1f, 0.1f};
    ExpectNear(Look(), {0, 0});
    engine.gamepad.rightStick = {0, 1};
    Vector2 up = Look();
    EXPECT_LT(up.y, 0); // inverted
    EXPECT_EQ(up.x, 0);
}

TEST_F(ControlsTest, ActionsFromKeysAndPadButtonsFollowTheKeyMap) {
    engine.keyboard.Press(KeyCode::Space);
    EXPECT_TRUE(engine.controls.Pressed(engine, Action::Jump));
    EXPECT_FALSE(engine.controls.Pressed(engine, Action::Back));
    engine.RunFrames(1);
    EXPECT_FALSE(engine.controls.Pressed(engine, Action::Jump)); // held, not pressed again
    engine.keyboard.ReleaseAll();

    engine.gamepad.Set(GamepadState::South, true);
    EXPECT_TRUE(engine.controls.Pressed(engine, Action::Jump));
    EXPECT_TRUE(engine.controls.Pressed(engine, Action::Submit));
    engine.gamepad.Set(GamepadState::East, true);
    EXPECT_TRUE(engine.controls.Pressed(engine, Action::Back));
    engine.gamepad.Set(GamepadState::Start, true);
    EXPECT_TRUE(engine.controls.Pressed(engine, Action::Settings));
    engine.RunFrames(1);

    // A remapped key replaces the default.
    engine.controls.settings.keys[Action::Jump] = {KeyCode::J};
    engine.keyboard.Press(KeyCode::Space);
    EXPECT_FALSE(engine.controls.Pressed(engine, Action::Jump));
    engine.keyboard.Press(KeyCode::J);
    EXPECT_TRUE(engine.controls.Pressed(engine, Action::Jump));
}

// A press taken by one action (the focus pressing a button with A) is not seen
// by the others bound to the same button (A jumps) until it is let go.
TEST_F(ControlsTest, ATakenPressReachesNoOtherActionUntilReleased) {
    engine.gamepad.Set(GamepadState::South, true);
    engine.controls.Consume(engine, Action::Submit);
    EXPECT_FALSE(engine.controls.Pressed(engine, Action::Jump)) << "A was taken";
    EXPECT_FALSE(engine.controls.Pressed(engine, Action::Submit));
    engine.keyboard.Press(KeyCode::Space); // not Submit's key: free
    EXPECT_TRUE(engine.controls.Pressed(engine, Action::Jump));
    engine.RunFrames(3); // still held: still taken
    engine.gamepad.Set(GamepadState::South, false);
    engine.gamepad.Set(GamepadState::South, true);
    EXPECT_FALSE(engine.controls.Pressed(engine, Action::Jump)) << "no frame ended with A up";
    engine.gamepad.Set(GamepadState::South, false);
    engine.RunFrames(1);
    engine.gamepad.Set(GamepadState::South, true);
    EXPECT_TRUE(engine.controls.Pressed(engine, Action::Jump)) << "pressed again after letting go";
}

TEST_F(ControlsTest, MenuNavigationFromArrowsDpadAndAStickFlick) {
    EXPECT_EQ(engine.controls.Navigate(engine), NavDirection::None);
    engine.keyboard.Press(KeyCode::DownArrow);
    EXPECT_EQ(engine.controls.Navigate(engine), NavDirection::Down);
    engine.RunFrames(1);
    EXPECT_EQ(engine.controls.Navigate(engine), NavDirection::None); // one step per press
    engine.keyboard.ReleaseAll();

    engine.gamepad.Set(GamepadState::DpadLeft, true);
    EXPECT_EQ(engine.controls.Navigate(engine), NavDirection::Left);
    engine.RunFrames(1);

    // The stick moves the focus once per flick, not once per frame while held.
    engine.gamepad.SetLeftStick({0.3f, 0.1f});
    EXPECT_EQ(engine.controls.Navigate(engine), NavDirection::None);
    engine.gamepad.SetLeftStick({0.9f, 0.2f});
    EXPECT_EQ(engine.controls.Navigate(engine), NavDirection::Right);
    engine.RunFrames(1);
    engine.gamepad.SetLeftStick({0.95f, 0.1f});
    EXPECT_EQ(engine.controls.Navigate(engine), NavDirection::None);
    engine.gamepad.SetLeftStick({0, 0});
    engine.gamepad.SetLeftStick({0.1f, 0.8f});
    EXPECT_EQ(engine.controls.Navigate(engine), NavDirection::Up);
}

// The device behind each frame's input becomes the scheme the HUD draws for; a frame
// with nothing new (a let-go, a stick resting in its dead zone) leaves it.
TEST_F(ControlsTest, TheSchemeFollowsTheDeviceUsedLast) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> use;
        InputScheme expected;
    };
    const Case cases[] = {
        {"a finger",
         [](Engine& e) {
             e.pointers.Push({PointerEvent::Kind::Down, 0, {5, 5}});
         },
         InputScheme::Touch},
        {"a key", [](Engine& e) { e.keyboard.Press(KeyCode::W); }, InputScheme::Keyboard},
        {"a pad button", [](Engine& e) { e.gamepad.Set(GamepadState::South, true); }, InputScheme::Gamepad},
        {"the finger moving",
         [](Engine& e) {
             e.pointers.Push({PointerEvent::Kind::Move, 0, {6, 6}});
         },
         InputScheme::Touch},
        {"the mouse pressing",
         [](Engine& e) {
             e.pointers.Push({PointerEvent::Kind::Down, -1, {6, 6}});
         },
         InputScheme::Keyboard},
        {"the pad again", [](Engine& e) { e.gamepad.Set(GamepadState::Start, true); }, InputScheme::Gamepad},
        {"the mouse only nudged",
         [](Engine& e) {
             e.pointers.Push({PointerEvent::Kind::Move, -1, {7, 7}});
         },
         InputScheme::Gamepad},
        {"the right stick past its dead zone",
         [](Engine& e) {
             e.gamepad.rightStick = {0.6f, 0};
         },
         InputScheme::Gamepad},
        {"the finger let go",
         [](Engine& e) {
             e.pointers.Push({PointerEvent::Kind::Up, 0, {6, 6}});
         },
         InputScheme::Gamepad},
        {"the mouse turning the camera",
         [](Engine& e) {
             e.mouse.rightHeld = true;
             e.mouse.delta = {12, 0};
         },
         InputScheme::Keyboard},
        {"a stick resting in its dead zone",
         [](Engine& e) {
             e.gamepad.leftStick = {0.1f, 0};
         },
         InputScheme::Keyboard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.use(engine);
        engine.controls.NoteDevices(engine);
        EXPECT_EQ(engine.controls.scheme, c.expected);
        engine.gamepad.ReleaseAll();
        engine.gamepad.EndFrame();
        engine.keyboard.ReleaseAll();
        engine.keyboard.EndFrame();
        engine.mouse = MouseState{};
        engine.pointers.TakeAll();
    }
}

TEST(WindowPause, GameTimeStopsWithoutTouchingTheTimeScale) {
    Engine engine;
    engine.time.timeScale = 0.5f;
    engine.RunFrames(6);
    double time = engine.time.time, fixed = engine.time.fixedTime, real = engine.time.unscaledTime;
    EXPECT_GT(time, 0);
    engine.time.windowPaused = true;
    engine.RunFrames(30);
    EXPECT_EQ(engine.time.time, time);
    EXPECT_EQ(engine.time.fixedTime, fixed); // no physics steps either
    EXPECT_EQ(engine.time.deltaTime, 0);
    EXPECT_GT(engine.time.unscaledTime, real);
    EXPECT_EQ(engine.time.timeScale, 0.5f);
    engine.time.windowPaused = false;
    engine.RunFrames(6);
    EXPECT_NEAR(engine.time.time - time, 6 * engine.config().fixedFrameTime * 0.5, 1e-6);
}

} // namespace
