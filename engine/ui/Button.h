#pragma once
// Button: runs its click list when a pointer presses and releases on it (the
// release may come after the pointer wandered off and back). While held it
// tints its target graphic; when not interactable it looks dimmed, still blocks
// pointers from what lies beneath, and ignores clicks.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <set>

namespace pea {

class Graphic;

enum class ButtonTransition { None, ColorTint };
PEA_ENUM(ButtonTransition, None, ColorTint)

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
    PEA_COMPONENT(Button, Component)

    Button() = default;

    /// Invoked on each click, in the frame's input phase.
    Event<> onClick;

    bool interactable() const { return m_interactable; }
    void interactable(bool on);

    /// The graphic tinted by the button's state; the Graphic on the same object when empty.
    Ref<Graphic> targetGraphic;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Where the keys' and pad's focus starts when this button is on top (a screen
    /// or dialog opens): the choice that costs the player nothing, so an Enter
    /// pressed out of habit never spends a video. Else the focus starts top left.
    bool focusFirst = false;

    /// True while a pointer that pressed the button is over it.
    bool IsPressed() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

    bool m_interactable = true;

private:
    void RefreshTint();
    std::set<int> m_pressing; // pointer ids holding a press on this button
    std::set<int> m_over;     // pointer ids over it
};

} // namespace pea
