#include "engine/core/Controls.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace pea {

namespace {

constexpr const char* kActionNames[int(Action::Count)] = {
    "move_up", "move_down", "move_left", "move_right", "look_left", "look_right",
    "jump",    "back",      "submit",    "settings",   "reset"};

struct NamedKey {
    KeyCode code;
    const char* name;
};
// Serves both directions, since KeyByName compares against what KeyName returns. Letters, digits
// and F1 to F12 are computed there instead.
constexpr NamedKey kNamedKeys[] = {
    {KeyCode::Space, "Space"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::Delete, "Delete"},
};

// How far the keys and the right stick turn the camera per physics step, in the
// look pad's units: a steady, moderate turn, slower than a fast swipe.
constexpr float kKeyTurn = 0.6f;
constexpr float kStickTurn = 0.8f;
// Mouse pixels per look-pad unit, as for a finger on the pad.
constexpr float kMousePixels = 10.f;

} // namespace

KeyMap::KeyMap() {
    (*this)[Action::MoveUp] = {KeyCode::W, KeyCode::UpArrow};
    (*this)[Action::MoveDown] = {KeyCode::S, KeyCode::DownArrow};
    (*this)[Action::MoveLeft] = {KeyCode::A, KeyCode::LeftArrow};
    (*this)[Action::MoveRight] = {KeyCode::D, KeyCode::RightArrow};
    (*this)[Action::LookLeft] = {KeyCode::Q};
    (*this)[Action::LookRight] = {KeyCode::E};
    (*this)[Action::Jump] = {KeyCode::Space};
    (*this)[Action::Back] = {KeyCode::Escape};
    (*this)[Action::Submit] = {KeyCode::Return};
    (*this)[Action::Settings] = {};
    (*this)[Action::Reset] = {KeyCode::R};
}

const char* KeyMap::ActionName(Action a) { return kActionNames[int(a)]; }

bool KeyMap::ActionByName(const std::string& name, Action& out) {
    for (int i = 0; i < int(Action::Count); ++i)
        if (name == kActionNames[i]) {
            out = Action(i);
            return true;
        }
    return false;
}

std::string KeyName(KeyCode k) {
    int v = int(k);
    // Relies on the letter codes being consecutive in KeyCode, as the digit and function key cases
    // do for theirs; the code four after F1 gives "F5".
    if (k >= KeyCode::A && k <= KeyCode::Z) return std::string(1, char('A' + v - int(KeyCode::A)));
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9)
        return std::string(1, char('0' + v - int(KeyCode::Alpha0)));
    if (k >= KeyCode::F1 && k <= KeyCode::F12) return "F" + std::to_string(v - int(KeyCode::F1) + 1);
    for (const NamedKey& n : kNamedKeys)
        if (n.code == k) return n.name;
    return "None";
}

KeyCode KeyByName(const std::string& name) {
    // Only codes from A to Delete are tried, so a key placed outside that span in the enum could
    // not be bound by name.
    for (int i = int(KeyCode::A); i <= int(KeyCode::Delete); ++i)
        if (KeyName(KeyCode(i)) == name) return KeyCode(i);
    return KeyCode::None;
}

std::string KeyCap(KeyCode k) {
    switch (k) {
    case KeyCode::Return: return "Enter";
    case KeyCode::Escape: return "Esc";
    case KeyCode::Backspace: return "Backspace";
    case KeyCode::Delete: return "Del";
    case KeyCode::LeftShift:
    case KeyCode::RightShift: return "Shift";
    case KeyCode::LeftControl:
    case KeyCode::RightControl: return "Ctrl";
    case KeyCode::LeftAlt:
    case KeyCode::RightAlt: return "Alt";
    case KeyCode::UpArrow: return "↑";
    case KeyCode::DownArrow: return "↓";
    case KeyCode::LeftArrow: return "←";
    case KeyCode::RightArrow: return "→";
    default: return KeyName(k);
    }
}

bool Controls::KeyHeld(const Engine& e, Action a) const {
    for (KeyCode k : settings.keys[a])
        if (e.keyboard.GetKey(k)) return true;
    return false;
}

Vector2 Controls::RadialDeadZone(Vector2 raw, float dead) {
    float length = glm::length(raw);
    if (length <= dead || length <= 0) return Vector2(0);
    // With a dead zone of 0.15, a length of 0.575 becomes 0.425 / 0.85 = 0.5, so output grows from
    // zero at the edge instead of jumping. The minimum caps corner pushes longer than 1, and the
    // 1e-6 floor avoids dividing by zero when `dead` is 1.
    float scaled = std::min(1.f, (length - dead) / std::max(1e-6f, 1 - dead));
    return raw / length * scaled;
}

Vector2 Controls::Move(const Engine& e) const {
    // Opposite keys held together cancel to 0.
    Vector2 keys(float(KeyHeld(e, Action::MoveRight)) - float(KeyHeld(e, Action::MoveLeft)),
                 float(KeyHeld(e, Action::MoveUp)) - float(KeyHeld(e, Action::MoveDown)));
    Vector2 v = keys + RadialDeadZone(e.gamepad.leftStick, settings.deadZone);
    float length = glm::length(v);
    // Right and up together give (1, 1), which is shortened to about (0.71, 0.71), so diagonals
    // are no faster. Shorter vectors pass unchanged, which keeps a half push at half speed.
    return length > 1 ? v / length : v;
}

Vector2 Controls::Look(const Engine& e) const {
    Vector2 v(kKeyTurn * (float(KeyHeld(e, Action::LookRight)) - float(KeyHeld(e, Action::LookLeft))), 0);
    Vector2 pad = RadialDeadZone(e.gamepad.rightStick, settings.deadZone) * kStickTurn;
    Vector2 mouse(0);
    if (e.mouse.rightHeld) {
        mouse = e.mouse.delta / kMousePixels;
        float length = glm::length(mouse);
        // Limits a fast swipe: a 5 pixel move gives 0.5, while 30 pixels are cut from 3 to 1 with
        // the direction kept.
        if (length > 1) mouse /= length;
    }
    // The key turn is horizontal only, so just the stick and mouse have a vertical part to flip.
    if (settings.invertLook) {
        pad.y = -pad.y;
        mouse.y = -mouse.y;
    }
    return (v + pad + mouse) * settings.cameraSensitivity;
}

namespace {
// The pad button each action answers to, or -1.
int PadButton(Action a) {
    switch (a) {
    case Action::Jump:
    case Action::Submit: return GamepadState::South;
    case Action::Back: return GamepadState::East;
    case Action::Settings: return GamepadState::Start;
    case Action::Reset: return GamepadState::North;
    default: return -1;
    }
}
} // namespace

bool Controls::Pressed(const Engine& e, Action a) const {
    for (KeyCode k : settings.keys[a])
        if (e.keyboard.GetKeyDown(k) && !m_takenKeys.count(k)) return true;
    int b = PadButton(a);
    return b >= 0 && e.gamepad.down[b] && !m_takenPad[b];
}

void Controls::Consume(const Engine& e, Action a) {
    for (KeyCode k : settings.keys[a])
        if (e.keyboard.GetKeyDown(k)) m_takenKeys.insert(k);
    int b = PadButton(a);
    if (b >= 0 && e.gamepad.down[b]) m_takenPad[b] = true;
}

void Controls::EndFrame(const Engine& e) {
    // Tests held rather than down, so a key kept pressed over many frames stays taken until its
    // release.
    std::erase_if(m_takenKeys, [&](KeyCode k) { return !e.keyboard.GetKey(k); });
    for (int b = 0; b < GamepadState::Count; ++b)
        if (!e.gamepad.held[b]) m_takenPad[b] = false;
}

const char* SchemeName(InputScheme s) {
    switch (s) {
    case InputScheme::Touch: return "touch";
    case InputScheme::Keyboard: return "keyboard";
    case InputScheme::Gamepad: return "gamepad";
    }
    return "touch";
}

void Controls::NoteDevices(Engine& e) {
    auto [mouse, touch] = e.pointers.TakeUse();
    const GamepadState& g = e.gamepad;
    bool pad = std::any_of(g.down.begin(), g.down.end(), [](bool d) { return d; }) ||
               RadialDeadZone(g.leftStick, settings.deadZone) != Vector2(0) ||
               RadialDeadZone(g.rightStick, settings.deadZone) != Vector2(0) || g.leftTrigger > 0.5f ||
               g.rightTrigger > 0.5f;
    bool keys = e.keyboard.FirstDown() != KeyCode::None || mouse ||
                (e.mouse.rightHeld && e.mouse.delta != Vector2(0));
    if (touch) scheme = InputScheme::Touch;
    else if (pad) scheme = InputScheme::Gamepad;
    else if (keys) scheme = InputScheme::Keyboard;
}

NavDirection Controls::Navigate(const Engine& e) const {
    const Keyboard& k = e.keyboard;
    const auto& down = e.gamepad.down;
    // At most one direction is reported per frame, with up tried first, then down, left and right.
    // The arrow keys are fixed here and do not follow the key map.
    if (k.GetKeyDown(KeyCode::UpArrow) || down[GamepadState::DpadUp] || down[GamepadState::StickUp])
        return NavDirection::Up;
    if (k.GetKeyDown(KeyCode::DownArrow) || down[GamepadState::DpadDown] || down[GamepadState::StickDown])
        return NavDirection::Down;
    if (k.GetKeyDown(KeyCode::LeftArrow) || down[GamepadState::DpadLeft] || down[GamepadState::StickLeft])
        return NavDirection::Left;
    if (k.GetKeyDown(KeyCode::RightArrow) || down[GamepadState::DpadRight] || down[GamepadState::StickRight])
        return NavDirection::Right;
    return NavDirection::None;
}

} // namespace pea
