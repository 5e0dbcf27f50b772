/*
 * Supplies the collider's registered fields and works out its scaled dimensions.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Field.h"

namespace pea {

PEA_REGISTER(SphereCollider) {
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}

ColliderDims SphereCollider::Dims(const Vector3& scale) const {
    ColliderDims d;
    d.shape = ColliderShape::Sphere;
    d.center = center * scale;
    Vector3 s = glm::abs(scale);
    // Absolute values keep mirrored scales positive: radius 0.5 at scale (-2, 1, 3) gives 1.5.
    d.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
    return d;
}

} // namespace pea
