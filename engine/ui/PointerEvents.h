#pragma once
// Pointer events for UI components. A component takes an event by also deriving
// from the matching interface:
//
//   class Joystick : public Component, public IPointerDownHandler, public IDragHandler,
//                    public IPointerUpHandler { ... };
//
// Routing, per pointer id (mouse -1, fingers 0 and up):
// - a press goes to the topmost raycast target under the pointer, or the nearest
//   object above it in the hierarchy with a press handler;
// - that pointer's drags and its release go to the objects that took the press
//   (the nearest drag handler and press handler), wherever the pointer is;
// - a click goes to the click handler found at the press when the release lands
//   on the same one;
// - enter and exit follow the objects the pointer is over (the hit object and its
//   parents); a finger exits everything it was over when it lifts.
// Handlers run in the frame's input phase, before Update, and only on active,
// enabled components.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pea {

class GameObject;

struct PointerEventData {
    /// -1 for the mouse, 0 and up for fingers.
    int pointerId = 0;
    /// Screen pixels, origin bottom-left, y up.
    Vector2 position{0};
    /// Movement since this pointer's previous event, pixels.
    Vector2 delta{0};
    /// Where the current press began, pixels.
    Vector2 pressPosition{0};
    /// The object that took the current press, if any.
    Ref<GameObject> pointerPress;
    /// The topmost raycast target under the pointer now, if any.
    Ref<GameObject> pointerCurrentRaycast;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

} // namespace pea
