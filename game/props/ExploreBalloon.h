#pragma once
// ExploreBalloon: bursts into a shock wave and particles when touched.
#include "game/props/ActionProp.h"

namespace pea {

class ParticleSystem;

class ExploreBalloon : public ActionProp {
    PEA_COMPONENT(ExploreBalloon, ActionProp)

    float kickColdTime = 0;
    float coldTimeIndex = 0;
    /// Where the blast appears.
    Ref<Transform> impactT;
    /// Scraps of the balloon's skin, a child that flies apart where it burst and
    /// outlives the balloon for as long as its particles last. Optional.
    Ref<ParticleSystem> skinBurst;

    /// Spawns the shock wave and the explosion particles at impactT, then destroys the balloon.
    void Explore();

    void Update() override {}
    void OnCollisionEnter(const Collision&) override {}
};

} // namespace pea
