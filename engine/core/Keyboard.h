#pragma once
// Keyboard state: which keys are held, and which went down or up this frame.
// Fed by the window (or by tests); the "this frame" sets clear at the end of each frame.
#include <set>
#include <string>

namespace pea {

enum class KeyCode {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Delete,
};

class Keyboard {
public:
    void Press(KeyCode k);
    void Release(KeyCode k);
    /// Releases every held key (the window lost focus).
    void ReleaseAll();
    bool GetKey(KeyCode k) const { return m_held.count(k) > 0; }
    bool GetKeyDown(KeyCode k) const { return m_down.count(k) > 0; }
    bool GetKeyUp(KeyCode k) const { return m_up.count(k) > 0; }
    /// Some key went down this frame; KeyCode::None when none did (the first in key order otherwise).
    KeyCode FirstDown() const { return m_down.empty() ? KeyCode::None : *m_down.begin(); }
    void EndFrame();

private:
    std::set<KeyCode> m_held, m_down, m_up;
};

/// Facade over the current engine's keyboard.
struct Input {
    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
};

} // namespace pea
