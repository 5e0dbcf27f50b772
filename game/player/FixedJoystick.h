#pragma once
// FixedJoystick: the movement stick whose background stays where the layout
// puts it. A press only takes the stick; the input follows once the finger
// moves. Its press, release and start are the Joystick's own.
#include "game/player/Joystick.h"

namespace pea {

class FixedJoystick : public Joystick {
    PEA_COMPONENT(FixedJoystick, Joystick)
};

} // namespace pea
