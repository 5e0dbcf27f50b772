#pragma once
// Shell: a pooled cannon shell flying under physics. The first time in a flight
// that it touches the player it leaves a shock wave, which does the pushing. A
// shell that misses rolls off the course; once it has dropped well below where
// it was fired it goes back to the pool early instead of tumbling on through the
// void as a dark speck in the sky for the rest of its lifetime.
#include "game/traps/PoolObjBase.h"

#include "engine/core/Math.h"

#include <vector>

namespace pea {

class Rigidbody;

class Shell : public PoolObjBase {
    PEA_COMPONENT(Shell, PoolObjBase)

    Ref<Rigidbody> thisRigd;
    float kickPower = 0;
    /// Bodies struck in this flight.
    std::vector<Ref<Rigidbody>> kicked;
    /// Seconds from spawn to return.
    float aliveTime = 0;
    Ref<Transform> impactT;
    /// Height below which this flight is over (the firing height less kFallLimit); runtime only.
    float returnBelowY = -1e9f;
    /// How far below its firing height a shell may fall: below every floor it can still reach.
    static constexpr float kFallLimit = 8;

    /// A plain force `dir` × `power` for one physics step.
    void Shot(Vector3 dir, float power);
    void InitObj() override;
    void ReturnToPool();

    void Awake() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
};

} // namespace pea
