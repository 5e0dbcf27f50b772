#include "engine/ui/Button.h"

#include "engine/core/Field.h"
#include "engine/ui/Graphic.h"

namespace pea {

PEA_REGISTER(Button) {
    t.Field("onClick", &Button::onClick);
    t.Field("interactable", &Button::m_interactable);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("transition", &Button::transition);
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("focusFirst", &Button::focusFirst);
}

// Pointer state belongs to the original's pointers, not the copy's.

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() { RefreshTint(); }

// Forgets held pointers, so a press begun before disabling does not show as pressed after enabling
// again.
void Button::OnDisable() {
    m_pressing.clear();
    m_over.clear();
    RefreshTint();
}

void Button::interactable(bool on) {
    m_interactable = on;
    RefreshTint();
}

// Needs one id in both sets: pointer 0 pressing and sliding off gives false, sliding back gives
// true again, and pointer 1 merely hovering does not count.
bool Button::IsPressed() const {
    for (int id : m_pressing)
        if (m_over.count(id)) return true;
    return false;
}

void Button::RefreshTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (transition == ButtonTransition::None) g->stateTint = Color::white();
    else if (!m_interactable) g->stateTint = disabledColor;
    else g->stateTint = IsPressed() ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData& e) {
    m_pressing.insert(e.pointerId);
    // Counts the pointer as over at once, so the pressed tint does not depend on an enter event
    // coming first.
    m_over.insert(e.pointerId);
    RefreshTint();
}

void Button::OnPointerUp(const PointerEventData& e) {
    m_pressing.erase(e.pointerId);
    RefreshTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (m_interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData& e) {
    m_over.insert(e.pointerId);
    RefreshTint();
}

void Button::OnPointerExit(const PointerEventData& e) {
    m_over.erase(e.pointerId);
    RefreshTint();
}

} // namespace pea
