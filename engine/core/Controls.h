#pragma once
// Controls: the one mapping from keys, mouse and gamepad to what the game asks
// for (steer, turn the camera, jump, back out, open settings, move the menu
// focus, press). Everything that feeds the engine's keyboard, mouse and gamepad
// state (the window, scripted runs, tests) gets the same mapping, and the HUD
// reads these values in the same physics step as a finger's.
#include "engine/core/Keyboard.h"
#include "engine/core/Math.h"
#include "engine/core/Pointer.h"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace pea {

class Engine;

/// What a key can be bound to; the names are the key map's entry names.
enum class Action {
    MoveUp,
    MoveDown,
    MoveLeft,
    MoveRight,
    LookLeft,
    LookRight,
    Jump,
    Back,
    Submit,
    Settings,
    /// Put the player back (the HUD's reset button).
    Reset,
    Count
};

/// Keys for each action (any of them triggers it).
struct KeyMap {
    std::vector<KeyCode> keys[int(Action::Count)];
    KeyMap(); // the defaults: WASD and arrows, Q/E, Space, Esc, Enter, R
    std::vector<KeyCode>& operator[](Action a) { return keys[int(a)]; }
    const std::vector<KeyCode>& operator[](Action a) const { return keys[int(a)]; }
    bool operator==(const KeyMap&) const = default;

    static const char* ActionName(Action a);
    /// The action of an entry name such as "move_up"; false when there is none.
    static bool ActionByName(const std::string& name, Action& out);
};

/// Key names as they appear in the settings file ("W", "Space", "UpArrow").
std::string KeyName(KeyCode k);
/// KeyCode::None for a name that is not a key.
KeyCode KeyByName(const std::string& name);
/// A key as a key cap reads, for prompts: "W", "Space", "Esc", "Enter", "↑".
std::string KeyCap(KeyCode k);

/// The player's input settings (loaded from the desktop settings file).
struct ControlSettings {
    /// Multiplies every camera turn from mouse, keys and right stick.
    float cameraSensitivity = 1;
    bool invertLook = false;
    /// Radial: stick lengths up to this read as zero.
    float deadZone = 0.15f;
    KeyMap keys;
    bool operator==(const ControlSettings&) const = default;
};

enum class NavDirection { None, Up, Down, Left, Right };

/// The kind of device the player used last, which decides what the HUD draws: the
/// touch controls, or prompts for the keys or the pad.
enum class InputScheme { Touch, Keyboard, Gamepad };
/// "touch", "keyboard", "gamepad".
const char* SchemeName(InputScheme s);

class Controls {
public:
    ControlSettings settings;
    /// The device used last; a phone's touch until something else is used.
    InputScheme scheme = InputScheme::Touch;

    /// Once a frame, after every input source has been read (the window, a script, a
    /// browser): the kind of device behind this frame's input, if any, becomes the scheme.
    /// A key, a mouse press or a camera drag is the keyboard's, a button or a stick past
    /// the dead zone the pad's, a finger touch.
    void NoteDevices(Engine& e);

    /// Steering from keys and the left stick, each component in -1..1, length at most 1.
    Vector2 Move(const Engine& e) const;
    /// Camera turn for one physics step from Q/E, the mouse moved with the right
    /// button held and the right stick, in the look pad's units (length up to 1
    /// before sensitivity). Zero when nothing turns.
    Vector2 Look(const Engine& e) const;
    /// The action's key or gamepad button went down this frame, and nothing has
    /// taken that press yet (see Consume).
    bool Pressed(const Engine& e, Action a) const;
    /// Something acted on this frame's press of `a` (a focused button, a dialog):
    /// the keys and pad button behind it are taken until they are let go, so no
    /// other action bound to them (A both presses and jumps) sees them go down,
    /// this frame or after a scene change, until they are pressed again.
    void Consume(const Engine& e, Action a);
    /// The key went down for something else this frame (a key being bound): no action sees it.
    void TakeKey(KeyCode k) { m_takenKeys.insert(k); }
    /// End of frame: a taken key or button that is no longer held is free again.
    void EndFrame(const Engine& e);
    /// Arrow keys, D-pad or a left-stick flick this frame, for the menu focus.
    NavDirection Navigate(const Engine& e) const;

    /// Lengths up to `dead` become 0; the rest is rescaled so a full push still reaches 1.
    static Vector2 RadialDeadZone(Vector2 raw, float dead);

private:
    bool KeyHeld(const Engine& e, Action a) const;

    std::set<KeyCode> m_takenKeys;
    std::array<bool, GamepadState::Count> m_takenPad{};
};

} // namespace pea
