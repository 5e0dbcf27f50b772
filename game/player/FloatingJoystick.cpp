#include "game/player/FloatingJoystick.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace pea {

PEA_REGISTER(FloatingJoystick) {}

void FloatingJoystick::Start() {
    Joystick::Start();
    if (background) background->gameObject()->SetActive(false);
}

void FloatingJoystick::OnPointerDown(const PointerEventData& e) {
    if (!Claim(e)) return;
    if (background) {
        // The camera may have changed since the last drag; the background must land under this finger.
        RefreshCam();
        background->anchoredPosition(ScreenPointToAnchoredPosition(e.position));
        background->gameObject()->SetActive(true);
    }
    // The finger sits at the background's centre: zero input, or the dead zone's answer.
    OnDrag(e);
}

void FloatingJoystick::OnPointerUp(const PointerEventData& e) {
    if (!IsOwner(e)) return;
    if (background) background->gameObject()->SetActive(false);
    Release();
}

} // namespace pea
