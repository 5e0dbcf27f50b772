#pragma once
// Catapult: a plate that flings the player along `shotDirection` and leaves it
// knocked back for `impactTime`.
#include "engine/core/Component.h"

namespace pea {

class AudioSource;

class Catapult : public Component {
    PEA_COMPONENT(Catapult, Component)

    Ref<Transform> shotDirection;
    float shotForce = 0;
    float impactTime = 0;
    Ref<AudioSource> thisSource;

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
};

} // namespace pea
