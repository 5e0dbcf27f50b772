#pragma once
// ExploreEffect: a pooled burst of particles that gives itself back after AliveTime.
#include "game/traps/PoolObjBase.h"

namespace pea {

class ParticleSystem;

class ExploreEffect : public PoolObjBase {
    PEA_COMPONENT(ExploreEffect, PoolObjBase)

    float AliveTime = 0;
    Ref<ParticleSystem> effct;

    void InitObj() override;
    void ReturnToPool();
};

} // namespace pea
