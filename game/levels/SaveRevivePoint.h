#pragma once
// SaveRevivePoint: a trigger volume that names a revive point; entering it does nothing.
#include "engine/core/Component.h"

namespace pea {

class SaveRevivePoint : public Component {
    PEA_COMPONENT(SaveRevivePoint, Component)

    Ref<Transform> revivePoint;

    void OnTriggerEnter(Collider&) override {}
};

} // namespace pea
