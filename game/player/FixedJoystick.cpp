/*
 * Registers the type and adds no fields of its own.
 */
#include "game/player/FixedJoystick.h"

#include "engine/core/Field.h"

namespace pea {

PEA_REGISTER(FixedJoystick) {}

} // namespace pea
