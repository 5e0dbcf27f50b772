#pragma once
// EventTrigger: pointer events of its object as callback lists, so scene data
// can bind a control's press or release to an operation (a jump button that
// acts on the press, say). Code may add callbacks that read the event data.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace pea {

class EventTrigger final : public Component,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IPointerExitHandler {
    PEA_COMPONENT(EventTrigger, Component)

    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onPointerClick;
    Event<const PointerEventData&> onPointerExit;

    void OnPointerDown(const PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnPointerExit(const PointerEventData& e) override { onPointerExit.Invoke(e); }
};

} // namespace pea
