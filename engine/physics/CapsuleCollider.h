#pragma once
// A capsule collider: a cylinder with hemispherical caps along a local axis.
// `height` is the whole length including both caps (never less than the
// diameter); `direction` picks the axis: 0 X, 1 Y, 2 Z. The height is scaled
// by the axis' scale component and the radius by the larger of the other two.
#include "engine/physics/Collider.h"

namespace pea {

class CapsuleCollider final : public Collider {
    PEA_COMPONENT(CapsuleCollider, Collider)

    Vector3 center{0};
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

    ColliderDims Dims(const Vector3& scale) const override;
};

} // namespace pea
