#pragma once
// ShellShoter: a cannon firing pooled shells along its forward axis, first after
// `shotLag`, then at random intervals between the two bounds.
#include "engine/core/Component.h"

namespace pea {

class AudioSource;

class ShellShoter : public Component {
    PEA_COMPONENT(ShellShoter, Component)

    float shotLag = 0;
    float shotDurationMin = 0, shotDurationMax = 0;
    /// Force given to the shell for one physics step.
    float shotPower = 0;
    float shotTimeIndex = 0;
    Ref<AudioSource> thisSource;

    void Shot();

    void Awake() override;
    void Start() override;
    void Update() override;
};

} // namespace pea
