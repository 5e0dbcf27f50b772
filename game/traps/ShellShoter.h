#pragma once
// ShellShoter: a cannon firing pooled shells along its forward axis, first after
// `shotLag`, then at random intervals between the two bounds.
#include "engine/core/Component.h"
#include "game/traps/TrapTell.h"

namespace pea {

class AudioSource;

class ShellShoter : public Component, public TimedHazard {
    PEA_COMPONENT(ShellShoter, Component)

    float shotLag = 0;
    float shotDurationMin = 0, shotDurationMax = 0;
    /// Force given to the shell for one physics step.
    float shotPower = 0;
    float shotTimeIndex = 0;
    Ref<AudioSource> thisSource;

    void Shot();
    /// Seconds until the next shot.
    float SecondsToAct() const override { return shotTimeIndex > 0 ? shotTimeIndex : -1; }

    void Awake() override;
    void Start() override;
    void Update() override;
};

} // namespace pea
