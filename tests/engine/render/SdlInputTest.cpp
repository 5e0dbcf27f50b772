// Window events into engine input, with hand-made SDL events (no display needed).
#include "engine/render/SdlInput.h"
#include "engine/core/Engine.h"

#include <SDL_touch.h>
#include <gtest/gtest.h>

using namespace pea;

namespace {

// Feeds events to SdlInput and reads the state it leaves in the engine. The window is 640x360
// units and the drawable 1280x720 pixels, so a mouse position doubles and its y is flipped: (10,
// 20) becomes (20, 720 - 40) = (20, 680).
struct SdlInputTest : ::testing::Test {
    Engine engine;
    SdlInput input;
    void SetUp() override { input.SetSizes(640, 360, 1280, 720); } // a 2× high-DPI screen

    void Send(SDL_Event e) { input.Handle(e, engine); }
    void Key(SDL_EventType type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        Send(e);
    }
    // Motion and button events use different members of the SDL_Event union, so the type decides
    // which one is filled. The which value tells a real mouse from the mouse events SDL makes out
    // of touches.
    void Mouse(SDL_EventType type, int x, int y, uint32_t which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
        }
        Send(e);
    }
    // SDL gives finger positions as fractions of the window with y growing downward, unlike the
    // mouse's window units: (0.25, 0.5) becomes pixel (320, 360).
    void Finger(SDL_EventType type, int64_t id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        Send(e);
    }
};

struct Expect {
    PointerEvent::Kind kind;
    int id;
    float x, y;
};
void ExpectEvents(const std::vector<PointerEvent>& got, std::vector<Expect> want) {
    // ASSERT leaves this function when the sizes differ, which keeps the loop from indexing past
    // the end of got.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << "event " << i;
        EXPECT_EQ(got[i].id, want[i].id) << "event " << i;
        EXPECT_NEAR(got[i].position.x, want[i].x, 1e-3) << "event " << i;
        EXPECT_NEAR(got[i].position.y, want[i].y, 1e-3) << "event " << i;
    }
}

} // namespace

TEST_F(SdlInputTest, MouseAndFingersBecomePointersInPixelsFromTheBottomLeft) {
    using K = PointerEvent::Kind;
    Mouse(SDL_MOUSEMOTION, 10, 20);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_TOUCH_MOUSEID); // SDL's copy of a touch: dropped
    Mouse(SDL_MOUSEBUTTONUP, 600, 0);
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
    Finger(SDL_FINGERDOWN, 42, 1.f, 0.f);
    Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 7, 0.f, 1.f);     // takes the freed id 0
    Finger(SDL_FINGERMOTION, 555, 0.f, 0.f); // never went down: ignored
    // Ten events go in and eight come out, in order. The mouse has the id -1, and fingers get the
    // lowest free number from 0 in place of SDL's own ids.
    ExpectEvents(engine.pointers.TakeAll(), {
                                                {K::Move, -1, 20, 680},
                                                {K::Down, -1, 20, 680},
                                                {K::Up, -1, 1200, 720},
                                                {K::Down, 0, 320, 360},
                                                {K::Down, 1, 1280, 720},
                                                {K::Move, 0, 640, 360},
                                                {K::Up, 0, 640, 360},
                                                {K::Down, 0, 0, 0},
                                            });
}

TEST_F(SdlInputTest, LosingFocusReleasesEverything) {
    using K = PointerEvent::Kind;
    Key(SDL_KEYDOWN, SDLK_w);
    Key(SDL_KEYDOWN, SDLK_SPACE);
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERAXISMOTION;
    pad.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    pad.caxis.value = -32767; // pushed up: SDL's y grows downward
    // Handle takes one axis per event, so the same struct is sent twice, once for y and once for
    // x.
    Send(pad);
    pad.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    pad.caxis.value = 2000; // raw: the dead zone is the player's setting, applied by Controls
    Send(pad);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Send(button);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    // Throws away the two presses, so that the list taken after the focus loss holds only what the
    // loss itself caused.
    engine.pointers.TakeAll();

    EXPECT_TRUE(engine.keyboard.GetKey(KeyCode::W));
    EXPECT_TRUE(engine.keyboard.GetKeyDown(KeyCode::Space));
    EXPECT_FLOAT_EQ(engine.gamepad.leftStick.y, 1);
    EXPECT_NEAR(engine.gamepad.leftStick.x, 2000 / 32767.f, 1e-6f);
    EXPECT_TRUE(engine.gamepad.held[GamepadState::South]);
    EXPECT_TRUE(engine.gamepad.down[GamepadState::South]);
    Key(SDL_KEYDOWN, SDLK_w, true); // key repeat is not a new press
    // Ends the frame of the first press. The repeat sent just before must not make W count as
    // newly pressed again.
    engine.RunFrames(1);
    EXPECT_FALSE(engine.keyboard.GetKeyDown(KeyCode::W));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    EXPECT_FALSE(engine.keyboard.GetKey(KeyCode::W));
    EXPECT_FALSE(engine.keyboard.GetKey(KeyCode::Space));
    EXPECT_EQ(engine.gamepad.leftStick, Vector2(0));
    EXPECT_FALSE(engine.gamepad.held[GamepadState::South]);
    // Each pressed pointer is cancelled where it was last seen: the mouse at (100, 100) gives
    // (200, 720 - 200), the finger at (0.5, 0.5) gives (640, 360). It is a Cancel and not an Up,
    // so that a control can tell it from a real release.
    ExpectEvents(engine.pointers.TakeAll(), {{K::Cancel, -1, 200, 520}, {K::Cancel, 0, 640, 360}});
    // The released finger is forgotten: its late motion is ignored, a new touch is 0 again.
    Finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f);
    Mouse(SDL_MOUSEBUTTONUP, 100, 100); // the button was already let go
    EXPECT_TRUE(engine.pointers.empty());
}

namespace {

// Focus and minimising are two separate reasons to pause, and time runs again only when neither
// holds.
TEST_F(SdlInputTest, LosingFocusOrMinimisingPausesGameTimeUntilBack) {
    auto window = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        Send(e);
    };
    EXPECT_FALSE(engine.time.windowPaused);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(engine.time.windowPaused);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(engine.time.windowPaused);
    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(engine.time.windowPaused);
    // Both reasons now apply, so the restore that follows removes just one of them.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(engine.time.windowPaused); // restored but another window has the focus
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(engine.time.windowPaused);
}

TEST_F(SdlInputTest, TheRightButtonTurnsWithMouseMovementAndMovesNoPointer) {
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    Send(right);
    EXPECT_TRUE(engine.mouse.rightHeld);
    // Clears the movement gathered so far but leaves the button held, so it belongs before each
    // batch of events.
    input.BeginEvents(engine);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 3, motion.motion.yrel = 2;
    Send(motion);
    Send(motion);
    // Movements add up within a batch: two of (3, 2) make (6, 4), doubled to (12, 8) for the 2×
    // screen, with y negated because SDL counts downward.
    EXPECT_EQ(engine.mouse.delta, Vector2(12, -8)); // drawable pixels, y up
    EXPECT_TRUE(engine.pointers.empty());           // the hidden cursor touches no control
    input.BeginEvents(engine);
    // Without this reset a mouse at rest would keep turning the view by the last movement.
    EXPECT_EQ(engine.mouse.delta, Vector2(0));
    right.type = SDL_MOUSEBUTTONUP;
    Send(right);
    EXPECT_FALSE(engine.mouse.rightHeld);
}

} // namespace
