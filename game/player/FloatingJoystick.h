#pragma once
// FloatingJoystick: the movement stick whose background is hidden at rest and
// appears centred under the finger where it lands.
#include "game/player/Joystick.h"

namespace pea {

class FloatingJoystick : public Joystick {
    PEA_COMPONENT(FloatingJoystick, Joystick)

    void Start() override;
    /// Shows the background under the finger; the input starts at zero there.
    void OnPointerDown(const PointerEventData& e) override;
    /// Release by the owning finger hides the background and frees the stick.
    void OnPointerUp(const PointerEventData& e) override;
};

} // namespace pea
