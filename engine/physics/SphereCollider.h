#pragma once
// A sphere collider of `radius` metres around `center` (local coordinates). The
// radius is scaled by the largest component of the object's world scale, so a
// sphere stays a sphere under uneven scale.
#include "engine/physics/Collider.h"

namespace pea {

class SphereCollider final : public Collider {
    PEA_COMPONENT(SphereCollider, Collider)

    Vector3 center{0};
    float radius = 0.5f;

    ColliderDims Dims(const Vector3& scale) const override;
};

} // namespace pea
