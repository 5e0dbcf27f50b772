/*
 * Reads and writes the marker's world position through its Transform, and registers its kind as a
 * data field.
 */
#include "game/race/TargetPos.h"

#include "engine/core/Field.h"
#include "engine/core/Transform.h"

namespace pea {

PEA_REGISTER(TargetPos) { t.Field("thisType", &TargetPos::thisType); }

Vector3 TargetPos::position() const { return transform()->position(); }
void TargetPos::position(const Vector3& p) { transform()->position(p); }

} // namespace pea
