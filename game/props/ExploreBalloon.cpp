/*
 * Bursts a balloon: Explore spawns the blast from the shared pool, sets the skin's scraps free and
 * destroys the balloon.
 */
#include "game/props/ExploreBalloon.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/traps/ObjectPool.h"

namespace pea {

PEA_REGISTER(ExploreBalloon) {
    t.Field("kickColdTime", &ExploreBalloon::kickColdTime);
    t.Field("coldTimeIndex", &ExploreBalloon::coldTimeIndex);
    t.Field("impactT", &ExploreBalloon::impactT);
    t.Field("skinBurst", &ExploreBalloon::skinBurst);
}

void ExploreBalloon::Explore() {
    Transform* at = impactT ? impactT.get() : transform();
    if (ObjectPool* pool = ObjectPool::instance.get()) {
        pool->SpawnFromPool(PoolObjType::气球爆炸冲击波, at, false);
        pool->SpawnFromPool(PoolObjType::爆炸特效, at, false);
    }
    if (skinBurst && skinBurst->gameObject() != gameObject()) {
        GameObject* scraps = skinBurst->gameObject();
        // Detached first, because a child would be destroyed along with the balloon.
        scraps->transform()->SetParent(nullptr, true);
        scraps->SetActive(true);
        skinBurst->Play();
        // A particle emitted at the end of the duration may live startLifetimeMax longer: 1 s plus
        // 0.5 s keeps the scraps for 1.5 s.
        Destroy(scraps, skinBurst->duration + skinBurst->startLifetimeMax);
    }
    Destroy(gameObject());
}

} // namespace pea
