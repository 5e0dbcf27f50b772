#pragma once
// RevivePoint: a trigger volume that becomes the level's checkpoint when the player passes it.
#include "engine/core/Component.h"

namespace pea {

class RevivePoint : public Component {
    PEA_COMPONENT(RevivePoint, Component)

    void OnTriggerEnter(Collider& other) override;
};

} // namespace pea
