/*
 * Routes each SDL event to one handler, which updates the engine's keyboard, mouse, gamepad or
 * pointer queue. SetSizes supplies the scale and size that turn mouse and finger positions into
 * drawable pixels, so it has to run before positions mean anything. BeginEvents comes before each
 * batch, because motion handlers add to the mouse delta instead of setting it. The object also
 * remembers what is held (left button, fingers with their last positions, the open pad), so that
 * ReleaseAll can cancel the pointers when focus goes.
 */
#include "engine/render/SdlInput.h"

#include "engine/core/Engine.h"

#include <SDL_gamecontroller.h>
#include <SDL_touch.h>

namespace pea {

namespace {

// Letters, digits and function keys map by offset, so those KeyCode runs must stay consecutive and
// in SDL's order: SDLK_c lies 2 above SDLK_a and becomes A + 2. A key with no counterpart gives
// None, which OnKey drops.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(int(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
    }
}

// Gives -1 for buttons without a counterpart, such as the guide button or stick clicks.
// OnControllerButton drops negative values, so the GamepadState button values must stay at 0 or
// above.
int MapButton(uint8_t b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadState::South;
    case SDL_CONTROLLER_BUTTON_B: return GamepadState::East;
    case SDL_CONTROLLER_BUTTON_X: return GamepadState::West;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadState::North;
    case SDL_CONTROLLER_BUTTON_START: return GamepadState::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadState::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadState::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadState::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadState::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadState::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadState::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadState::DpadRight;
    default: return -1;
    }
}

// Raw stick values; the player's dead zone is applied where they are read (Controls).
float Axis(int16_t raw) { return std::max(-1.f, raw / 32767.f); }

} // namespace

// The open pad belongs to this object; after OnControllerRemoved the pointer is null and nothing
// is left to close.
SdlInput::~SdlInput() {
    if (m_controller) SDL_GameControllerClose(m_controller);
}

// Sizes are clamped so that no later step divides by zero or scales to nothing. A 1280x720 window
// with a 2560x1440 drawable gives a scale of 2 on both axes; an unknown window size gives 1.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    m_drawableWidth = std::max(drawableWidth, 1);
    m_drawableHeight = std::max(drawableHeight, 1);
    m_scaleX = windowWidth > 0 ? float(m_drawableWidth) / windowWidth : 1.f;
    m_scaleY = windowHeight > 0 ? float(m_drawableHeight) / windowHeight : 1.f;
}

// Scales first, then flips y, as SDL counts from the top: at scale 2 in a drawable 1440 high, y =
// 100 becomes 1440 - 200 = 1240.
Vector2 SdlInput::ToPixels(float x, float y) const { return {x * m_scaleX, m_drawableHeight - y * m_scaleY}; }

// Only a finger-down event passes create, so a motion or lift of an unknown finger yields -1 and
// takes no id.
int SdlInput::FingerSlot(int64_t sdlFinger, bool create) {
    if (auto it = m_fingers.find(sdlFinger); it != m_fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest id not in use, so a lone finger is always 0.
    int id = 0;
    // Tries 0, 1, 2 and so on against the ids in use. With 0 and 2 taken, 0 fails, 1 is free, and
    // the break leaves before the loop's ++id can move past it.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& [k, v] : m_fingers) taken |= v == id;
        if (!taken) break;
    }
    m_fingers[sdlFinger] = id;
    return id;
}

// Only the movement is cleared; rightHeld has to last across frames, because SDL reports a button
// just when it changes.
void SdlInput::BeginEvents(Engine& engine) { engine.mouse.delta = Vector2(0); }

void SdlInput::Handle(const SDL_Event& e, Engine& engine) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(e.key, engine); return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnMouseButton(e.button, engine); return;
    case SDL_MOUSEMOTION: OnMouseMotion(e.motion, engine); return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: OnFinger(e.tfinger, engine); return;
    case SDL_CONTROLLERDEVICEADDED: OnControllerAdded(e.cdevice, engine); return;
    case SDL_CONTROLLERDEVICEREMOVED: OnControllerRemoved(e.cdevice, engine); return;
    case SDL_CONTROLLERAXISMOTION: OnControllerAxis(e.caxis, engine); return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: OnControllerButton(e.cbutton, engine); return;
    case SDL_WINDOWEVENT: OnWindowEvent(e.window, engine); return;
    default: return;
    }
}

void SdlInput::OnKey(const SDL_KeyboardEvent& e, Engine& engine) {
    // SDL keeps sending key-down events while a key is held; only the first counts as a press.
    if (e.repeat) return;
    KeyCode k = MapKey(e.keysym.sym);
    if (k == KeyCode::None) return;
    if (e.type == SDL_KEYDOWN) engine.keyboard.Press(k);
    else engine.keyboard.Release(k);
}

void SdlInput::OnMouseButton(const SDL_MouseButtonEvent& e, Engine& engine) {
    // Touches already arrive as fingers; SDL's copies of them as mouse clicks are dropped.
    if (e.which == SDL_TOUCH_MOUSEID) return;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // The right button is kept as plain held state and never enters the pointer queue.
    if (e.button == SDL_BUTTON_RIGHT) {
        engine.mouse.rightHeld = down;
        return;
    }
    // Drops a click that changes nothing. If focus goes while the button is held, ReleaseAll sends
    // Cancel and clears m_mouseDown, so the real release arriving later does not add an Up after
    // the Cancel.
    if (e.button != SDL_BUTTON_LEFT || down == m_mouseDown) return;
    m_mouseDown = down;
    m_mouse = ToPixels(float(e.x), float(e.y));
    engine.pointers.Push({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, -1, m_mouse});
}

void SdlInput::OnMouseMotion(const SDL_MouseMotionEvent& e, Engine& engine) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    // Added before the rightHeld check below, so turning the camera still gets its movement. y is
    // negated to make upward motion positive.
    engine.mouse.delta += Vector2(float(e.xrel) * m_scaleX, -float(e.yrel) * m_scaleY);
    // While the camera turns the cursor is hidden and held still: no pointer moves.
    if (engine.mouse.rightHeld) return;
    m_mouse = ToPixels(float(e.x), float(e.y));
    engine.pointers.Push({PointerEvent::Kind::Move, -1, m_mouse});
}

void SdlInput::OnFinger(const SDL_TouchFingerEvent& e, Engine& engine) {
    int id = FingerSlot(e.fingerId, e.type == SDL_FINGERDOWN);
    if (id < 0) return; // a finger that went down before we had focus
    // Finger positions are fractions of the window.
    Vector2 p(e.x * m_drawableWidth, (1 - e.y) * m_drawableHeight);
    auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                         : PointerEvent::Kind::Move;
    // Pushed before the id is given back below, so the Up event still carries the id its Down had.
    engine.pointers.Push({kind, id, p});
    m_fingerAt[id] = p;
    // One map is keyed by SDL's id and the other by ours. Both entries go together, after which
    // the next finger down may take this id again.
    if (e.type == SDL_FINGERUP) {
        m_fingers.erase(e.fingerId);
        m_fingerAt.erase(id);
    }
}

void SdlInput::OnControllerAdded(const SDL_ControllerDeviceEvent& e, Engine& engine) {
    // One pad at a time: the first plugged in steers until it is unplugged.
    if (!m_controller) {
        // In an added event `which` is a device index, but in a removed event it is a joystick
        // instance id. The instance id is therefore read from the opened pad and kept for
        // OnControllerRemoved to compare.
        m_controller = SDL_GameControllerOpen(e.which);
        if (m_controller)
            m_controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_controller));
    }
    // Stays true when a second pad is plugged in, and is false when opening the only one failed.
    engine.gamepad.connected = m_controller != nullptr;
}

void SdlInput::OnControllerRemoved(const SDL_ControllerDeviceEvent& e, Engine& engine) {
    // Unplugging a pad that was not opened here must not disturb the one in use.
    if (e.which != m_controllerId) return;
    if (m_controller) SDL_GameControllerClose(m_controller);
    m_controller = nullptr;
    m_controllerId = -1;
    // No button-up events can be relied on from an unplugged pad, so whatever it held is let go
    // here.
    engine.gamepad.ReleaseAll();
    engine.gamepad.connected = false;
}

void SdlInput::OnControllerAxis(const SDL_ControllerAxisEvent& e, Engine& engine) {
    GamepadState& g = engine.gamepad;
    g.connected = true;
    // The raw range is lopsided: -32768 / 32767 falls just below -1, and Axis clamps it to -1.
    float v = Axis(e.value);
    switch (e.axis) {
    // Each event carries a single axis, so the stick's other coordinate is passed back in
    // unchanged.
    case SDL_CONTROLLER_AXIS_LEFTX: g.SetLeftStick({v, g.leftStick.y}); break;
    case SDL_CONTROLLER_AXIS_LEFTY: g.SetLeftStick({g.leftStick.x, -v}); break; // SDL's y points down
    case SDL_CONTROLLER_AXIS_RIGHTX: g.rightStick.x = v; break;
    case SDL_CONTROLLER_AXIS_RIGHTY: g.rightStick.y = -v; break;
    // Triggers rest at 0 and run to 32767, giving 0 to 1; negative values are cut off.
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: g.leftTrigger = std::max(0.f, e.value / 32767.f); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: g.rightTrigger = std::max(0.f, e.value / 32767.f); break;
    default: break;
    }
}

void SdlInput::OnControllerButton(const SDL_ControllerButtonEvent& e, Engine& engine) {
    int b = MapButton(e.button);
    if (b < 0) return;
    engine.gamepad.connected = true;
    engine.gamepad.Set(GamepadState::Button(b), e.type == SDL_CONTROLLERBUTTONDOWN);
}

void SdlInput::OnWindowEvent(const SDL_WindowEvent& e, Engine& engine) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Key and button releases may go to another window once focus is lost, so everything is
        // let go now.
        ReleaseAll(engine);
        m_focused = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: m_focused = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: m_minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    // Clears only the minimised flag. A window that is restored but not yet focused stays paused
    // until FOCUS_GAINED arrives.
    case SDL_WINDOWEVENT_SHOWN: m_minimised = false; break;
    default: break;
    }
    // Game time stands still while nobody can play; the death dialog's time scale is left alone.
    engine.time.windowPaused = !m_focused || m_minimised;
}

// Cancels use the last known positions, so the pointer records are cleared only after the events
// are pushed. A finger still on the screen then has no id, and its later motion is ignored until
// it goes down again. Resetting the whole MouseState also drops rightHeld and this frame's
// movement.
void SdlInput::ReleaseAll(Engine& engine) {
    engine.keyboard.ReleaseAll();
    engine.gamepad.ReleaseAll();
    engine.mouse = MouseState{};
    if (m_mouseDown) engine.pointers.Push({PointerEvent::Kind::Cancel, -1, m_mouse});
    m_mouseDown = false;
    for (auto& [sdlId, id] : m_fingers)
        engine.pointers.Push({PointerEvent::Kind::Cancel, id, m_fingerAt[id]});
    m_fingers.clear();
    m_fingerAt.clear();
}

} // namespace pea
