#pragma once
// FocusNavigator: menus without a pointer. Arrow keys, the D-pad or a flick of
// the left stick move a visible focus between the buttons a pointer could
// press right now (a dialog's backdrop hides the buttons beneath it), and
// Enter or the pad's A presses the focused one. The first key or pad input for
// the menus (an arrow, Enter, A, Esc, B or Start) only brings the focus up, on
// the screen's first choice (a button marked focusFirst) or else the left
// button of the top row, without moving or pressing; the focus goes
// away when a pointer presses, so mouse and touch players never see it.
#include "engine/core/Controls.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace pea {

class Button;
class Engine;
class UISystem;
struct UIDrawList;
class Canvas;

class FocusNavigator {
public:
    /// Off while arrows steer rather than navigate (a level being played).
    bool enabled = true;

    FocusNavigator();
    ~FocusNavigator();

    Button* focused() const;
    void Focus(Button* b);
    /// The frame's navigation: drops a focus that can no longer be pressed, moves it, presses it.
    void Update(Engine& engine, UISystem& ui);
    /// A pointer pressed: the player has switched to mouse or touch.
    void PointerUsed();

    /// Buttons active, interactable and on top at their centre, in canvas order.
    static std::vector<Button*> Candidates(UISystem& ui);
    /// The nearest candidate from `from` in direction `d`, preferring ones in line; null when none.
    static Button* Next(const std::vector<Button*>& candidates, Button* from, NavDirection d);
    /// The left button of the top row; null when there are none.
    static Button* TopLeft(const std::vector<Button*>& candidates);
    /// Where the focus starts: the first candidate marked focusFirst, else TopLeft.
    static Button* Start(const std::vector<Button*>& candidates);
    /// The button's centre and size in screen pixels.
    static Vector2 ScreenCentre(Button* b);
    static Vector2 ScreenSize(Button* b);
    /// How far two buttons' centres may differ across a row (`vertical`: up or
    /// down) or a column and still be in line: half the smaller button.
    static float LineTolerance(Button* a, Button* b, bool vertical);

    /// The radius of the button's corners in canvas units: half its shorter side
    /// for a disc or a pill, a nine-slice picture's border, 0 for a square.
    static float CornerRadius(Button* b);

    /// The focus ring, when the focused button is drawn by `canvas`.
    void AddRing(Canvas* canvas, UIDrawList& list) const;

private:
    Ref<Button> m_focused;
    bool m_active = false; // the player uses keys or a pad for the menus
};

} // namespace pea
