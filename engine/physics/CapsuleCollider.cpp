/*
 * Converts a capsule's whole length and radius into the scaled radius and cap-centre distance that
 * shape building expects.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"

namespace pea {

PEA_REGISTER(CapsuleCollider) {
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

ColliderDims CapsuleCollider::Dims(const Vector3& scale) const {
    ColliderDims d;
    d.shape = ColliderShape::Capsule;
    d.center = center * scale;
    // An axis outside 0..2 falls back to Y, the usual upright capsule.
    d.axis = direction >= 0 && direction <= 2 ? direction : 1;
    Vector3 s = glm::abs(scale);
    float across = std::max(s[(d.axis + 1) % 3], s[(d.axis + 2) % 3]);
    d.radius = std::abs(radius) * across;
    float total = std::abs(height) * s[d.axis];
    // Height 2 and radius 0.5 at scale (1, 2, 1) give 4 / 2 - 0.5 = 1.5. At scale (3, 1, 1) the
    // radius becomes 1.5 and 1 - 1.5 is clamped to 0, a sphere.
    d.halfHeight = std::max(0.f, total * 0.5f - d.radius);
    return d;
}

} // namespace pea
