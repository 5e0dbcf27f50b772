#pragma once
// KickImpact: a pooled shock wave. Everything it touches in one spawn is pushed
// away from its centre once: characters are knocked back, rockets are knocked
// out of the air, other bodies get a plain push. A body made of several
// colliders is still pushed once.
#include "game/traps/PoolObjBase.h"

#include <vector>

namespace pea {

class Collider;

class KickImpact : public PoolObjBase {
    PEA_COMPONENT(KickImpact, PoolObjBase)

    /// Colliders already dealt with in this spawn.
    std::vector<const Collider*> everKicks;
    /// Seconds from spawn to return.
    float aliveTime = 0;
    /// Knock-back seconds given to characters.
    float stiffenTime = 0;
    float forceRatio = 0;

    void InitObj() override;
    void returnToPool();
    void OnTriggerStay(Collider& other) override;

private:
    /// The objects pushed in this spawn (a character's or body's root).
    std::vector<const GameObject*> m_pushed;
};

} // namespace pea
