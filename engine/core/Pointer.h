#pragma once
// Pointer and screen input shared by the window (which fills it) and the UI
// (which routes it). Pointer ids: the mouse is -1, touch fingers are 0 and up;
// test drivers use finger ids too. Positions are screen pixels, origin at the
// bottom-left corner, y up.
#include "engine/core/Math.h"
#include "engine/core/Rect.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace pea {

struct PointerEvent {
    enum class Kind { Down, Move, Up, Cancel } kind;
    int id;
    Vector2 position;
};

/// Events of this frame, in arrival order; the UI takes them in its Input phase.
class PointerQueue {
public:
    void Push(PointerEvent e) {
        m_events.push_back(e);
        // A finger moving is play; the mouse only when it presses (a nudged mouse on the desk
        // must not take the HUD away from a pad).
        if (e.kind == PointerEvent::Kind::Down || (e.kind == PointerEvent::Kind::Move && e.id >= 0))
            (e.id < 0 ? m_mouseUsed : m_touchUsed) = true;
    }
    std::vector<PointerEvent> TakeAll() { return std::exchange(m_events, {}); }
    bool empty() const { return m_events.empty(); }
    /// Whether the mouse pressed, or a finger pressed or moved, since the last call (whoever took
    /// the events); a let-go or a cancel counts as neither. Controls asks once a frame.
    std::pair<bool, bool> TakeUse() {
        return {std::exchange(m_mouseUsed, false), std::exchange(m_touchUsed, false)};
    }

private:
    std::vector<PointerEvent> m_events;
    bool m_mouseUsed = false, m_touchUsed = false;
};

/// Where a game drawn for shapes no narrower than `minAspect` (width over height) goes on a
/// screen of `width` x `height` pixels: the whole screen, or on a narrower one (a landscape
/// game on an upright screen) a centred band of `bandAspect` across its full width, with
/// bars above and below. `minAspect` 0 always gives the whole screen.
Rect DrawArea(int width, int height, float minAspect, float bandAspect);

/// Size of the drawable area in pixels; headless runs keep a fixed size.
struct ScreenState {
    int width = 1920;
    int height = 1080;
    /// The narrowest shape the game draws on the whole screen (0: any); see DrawArea.
    float minAspect = 0;
    float bandAspect = 16.f / 9.f;
    /// Where cameras and canvases draw, in pixels from the bottom-left corner.
    Rect area() const { return DrawArea(width, height, minAspect, bandAspect); }
    /// The game is drawn in a band: the screen is narrower than minAspect.
    bool banded() const { return area().height < float(height); }
    float dpi = 96;
    bool fullScreen = false;
    /// Set by SetFullScreen until the window has switched (headless, it stays set).
    bool fullScreenChanged = false;
    /// Asks the window to enter or leave fullscreen at its next event poll.
    void SetFullScreen(bool on) {
        fullScreen = on;
        fullScreenChanged = true;
    }
};

/// One gamepad's state, axes in [-1, 1] (y up) as the device reports them (the
/// dead zone is the player's setting, applied by Controls), triggers in [0, 1].
/// The Stick* buttons are the left stick pushed past half way, for menu focus.
struct GamepadState {
    bool connected = false;
    Vector2 leftStick{0};
    Vector2 rightStick{0};
    float leftTrigger = 0, rightTrigger = 0;
    enum Button {
        South,
        East,
        West,
        North,
        Start,
        Back,
        LeftShoulder,
        RightShoulder,
        DpadUp,
        DpadDown,
        DpadLeft,
        DpadRight,
        StickUp,
        StickDown,
        StickLeft,
        StickRight,
        Count
    };
    std::array<bool, Count> held{};
    std::array<bool, Count> down{}; // went down this frame
    void EndFrame() { down.fill(false); }
    void Set(Button b, bool on) {
        if (on && !held[b]) down[b] = true;
        held[b] = on;
    }
    /// Moves the left stick and presses or lets go of the Stick* buttons to match.
    void SetLeftStick(Vector2 v) {
        leftStick = v;
        constexpr float flick = 0.5f;
        Set(StickUp, v.y > flick && v.y >= std::abs(v.x));
        Set(StickDown, v.y < -flick && -v.y >= std::abs(v.x));
        Set(StickRight, v.x > flick && v.x > std::abs(v.y));
        Set(StickLeft, v.x < -flick && -v.x > std::abs(v.y));
    }
    void ReleaseAll() {
        leftStick = rightStick = Vector2(0);
        leftTrigger = rightTrigger = 0;
        held.fill(false);
    }
};

/// The mouse beyond its pointer events: the right button turns the camera.
struct MouseState {
    bool rightHeld = false;
    /// Pixels moved (y up) during this frame's input phase.
    Vector2 delta{0};
};

/// Facade over the current engine's screen.
struct Screen {
    static int width();
    static int height();
    static float dpi();
};

} // namespace pea
