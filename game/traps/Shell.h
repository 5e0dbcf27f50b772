#pragma once
// Shell: a pooled cannon shell flying under physics. The first time in a flight
// that it touches the player it leaves a shock wave, which does the pushing.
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

    /// A plain force `dir` × `power` for one physics step.
    void Shot(Vector3 dir, float power);
    void InitObj() override;
    void ReturnToPool();

    void Awake() override;
    void OnTriggerStay(Collider& other) override;
};

} // namespace pea
