/*
 * Registers ResetList as a named operation that empties hasHitObjs.
 */
#include "game/traps/HitObj.h"

#include "engine/core/Field.h"

namespace pea {

PEA_REGISTER(HitObj) { t.Operation("ResetList", &HitObj::ResetList); }

} // namespace pea
