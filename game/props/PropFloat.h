#pragma once
// PropFloat: the idle motion of a pickup's model — a slow bob and a spin — so
// beans and cubes read as "take me" at a glance. Put it on the model child: the
// prop's collider on the root stays where the level placed it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pea {

class PropFloat : public Component {
    PEA_COMPONENT(PropFloat, Component)

    /// Metres above and below the resting height.
    float bobHeight = 0.12f;
    /// Seconds of one bob up and down.
    float bobPeriod = 1.6f;
    /// Degrees per second about the model's up axis.
    float spinSpeed = 90.f;

    void Start() override;
    void Update() override;

private:
    Vector3 m_rest{0, 0, 0};
    float m_phase = 0;
};

} // namespace pea
