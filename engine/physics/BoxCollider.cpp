/*
 * Turns a box's local centre and size into scaled dimensions in the object's frame.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Field.h"

namespace pea {

PEA_REGISTER(BoxCollider) {
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}

ColliderDims BoxCollider::Dims(const Vector3& scale) const {
    ColliderDims d;
    d.shape = ColliderShape::Box;
    d.center = center * scale;
    // A mirroring scale must not give negative extents: size 1 at scale -2 yields 1.
    d.halfExtents = glm::abs(size * scale) * 0.5f;
    return d;
}

} // namespace pea
