#pragma once
// ExploreBalloon: bursts into a shock wave and particles when touched.
#include "game/props/ActionProp.h"

namespace pea {

class ExploreBalloon : public ActionProp {
    PEA_COMPONENT(ExploreBalloon, ActionProp)

    float kickColdTime = 0;
    float coldTimeIndex = 0;
    /// Where the blast appears.
    Ref<Transform> impactT;

    /// Spawns the shock wave and the explosion particles at impactT, then destroys the balloon.
    void Explore();

    void Update() override {}
    void OnCollisionEnter(const Collision&) override {}
};

} // namespace pea
