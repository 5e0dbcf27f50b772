/*
 * InitObj starts the particles and a timer; once AliveTime has passed, ReturnToPool hands the
 * object to the ObjectPool, or does nothing if there is none.
 */
#include "game/traps/ExploreEffect.h"

#include "engine/core/Field.h"
#include "engine/render/ParticleSystem.h"
#include "game/traps/ObjectPool.h"

namespace pea {

PEA_REGISTER(ExploreEffect) {
    t.Field("AliveTime", &ExploreEffect::AliveTime);
    t.Field("effct", &ExploreEffect::effct);
}

void ExploreEffect::InitObj() {
    if (effct) effct->Play();
    Invoke(&ExploreEffect::ReturnToPool, AliveTime);
}

void ExploreEffect::ReturnToPool() {
    if (ObjectPool::instance) ObjectPool::instance->SaveObjToPool(thisType, this);
}

} // namespace pea
