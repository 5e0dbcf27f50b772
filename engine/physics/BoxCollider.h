#pragma once
// A box collider: `size` metres along the object's local axes, around `center`
// (local coordinates). Both are scaled by the object's world scale.
#include "engine/physics/Collider.h"

namespace pea {

class BoxCollider final : public Collider {
    PEA_COMPONENT(BoxCollider, Collider)

    Vector3 center{0};
    Vector3 size{1};

    ColliderDims Dims(const Vector3& scale) const override;
};

} // namespace pea
