/*
 * Registers revivePoint as a field; no logic runs here.
 */
#include "game/levels/SaveRevivePoint.h"

#include "engine/core/Field.h"

namespace pea {

PEA_REGISTER(SaveRevivePoint) { t.Field("revivePoint", &SaveRevivePoint::revivePoint); }

} // namespace pea
