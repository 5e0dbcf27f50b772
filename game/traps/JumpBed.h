#pragma once
// JumpBed: a spring pad. Lying as a floor it makes the player take an ordinary
// jump; standing up it pushes the player along its up direction.
#include "engine/core/Component.h"

namespace pea {

class Animation;

class JumpBed : public Component {
    PEA_COMPONENT(JumpBed, Component)

    Ref<Animation> anim;
    bool isFloor = false;
    /// Push (newtons for one physics step) when not a floor.
    float force = 0;

    void OnCollisionEnter(const Collision& collision) override;
};

} // namespace pea
