#pragma once
// Turns SDL events into engine input: keys into engine.keyboard, the mouse and
// touch fingers into pointer events (mouse id -1, fingers 0 and up, positions in
// drawable pixels with the origin at the bottom-left), game controllers into
// engine.gamepad, the right mouse button and mouse movement into engine.mouse.
// Losing focus releases everything that was held; while the window is without
// focus or minimised, game time is paused (engine.time.windowPaused).
//
// Pure translation with no SDL calls of its own except opening controllers, so
// tests can feed it hand-made events without a display.
#include "engine/core/Math.h"

#include <SDL_events.h>

#include <cstdint>
#include <map>

struct _SDL_GameController;

namespace pea {

class Engine;

class SdlInput {
public:
    ~SdlInput();

    /// Window size in points and drawable size in pixels (they differ on high-DPI screens).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    /// Before each batch of events: this frame's mouse movement starts at zero.
    void BeginEvents(Engine& engine);
    void Handle(const SDL_Event& e, Engine& engine);
    /// Keys, buttons, sticks and pointers all let go (pointers get Cancel events).
    void ReleaseAll(Engine& engine);

private:
    // One step for each kind of event.
    void OnKey(const SDL_KeyboardEvent& e, Engine& engine);
    void OnMouseButton(const SDL_MouseButtonEvent& e, Engine& engine);
    void OnMouseMotion(const SDL_MouseMotionEvent& e, Engine& engine);
    void OnFinger(const SDL_TouchFingerEvent& e, Engine& engine);
    void OnControllerAdded(const SDL_ControllerDeviceEvent& e, Engine& engine);
    void OnControllerRemoved(const SDL_ControllerDeviceEvent& e, Engine& engine);
    void OnControllerAxis(const SDL_ControllerAxisEvent& e, Engine& engine);
    void OnControllerButton(const SDL_ControllerButtonEvent& e, Engine& engine);
    void OnWindowEvent(const SDL_WindowEvent& e, Engine& engine);

    Vector2 ToPixels(float x, float y) const;
    int FingerSlot(int64_t sdlFinger, bool create);

    float m_scaleX = 1, m_scaleY = 1;
    int m_drawableWidth = 1, m_drawableHeight = 1;
    bool m_mouseDown = false;
    bool m_focused = true, m_minimised = false;
    Vector2 m_mouse{0};
    std::map<int, Vector2> m_fingerAt; // our finger id -> last position
    std::map<int64_t, int> m_fingers;  // SDL finger id -> our finger id
    _SDL_GameController* m_controller = nullptr;
    int32_t m_controllerId = -1;
};

} // namespace pea
