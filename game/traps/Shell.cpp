/*
 * Runs one flight of a pooled shell at a time. InitObj clears what the last flight left and sets
 * two ends for the new one, a timer and a height; whichever comes first leads to ReturnToPool.
 */
#include "game/traps/Shell.h"

#include "engine/core/Field.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"
#include "game/traps/ObjectPool.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(Shell) {
    t.Field("kickPower", &Shell::kickPower);
    t.Field("aliveTime", &Shell::aliveTime);
    t.Field("impactT", &Shell::impactT);
}

void Shell::Awake() { thisRigd = GetComponent<Rigidbody>(); }

void Shell::Shot(Vector3 dir, float power) {
    if (thisRigd) thisRigd->AddForce(dir * power);
}

void Shell::InitObj() {
    // The pool may hand the shell out before it ever woke.
    if (!thisRigd) thisRigd = GetComponent<Rigidbody>();
    if (thisRigd) {
        thisRigd->velocity(Vector3(0));
        thisRigd->angularVelocity(Vector3(0));
    }
    kicked.clear();
    // The shell must already stand at its firing point here. Fired from y = 5, it goes back once
    // it is below y = -3.
    returnBelowY = transform()->position().y - kFallLimit;
    Invoke(&Shell::ReturnToPool, aliveTime);
}

void Shell::Update() {
    if (transform()->position().y < returnBelowY) ReturnToPool();
}

void Shell::ReturnToPool() {
    // Back early (fallen off the course) or on time: either way no second return is pending.
    CancelInvoke(&Shell::ReturnToPool);
    if (ObjectPool::instance) ObjectPool::instance->SaveObjToPool(PoolObjType::炮弹, this);
}

void Shell::OnTriggerStay(Collider& other) {
    Rigidbody* body = other.gameObject()->GetComponent<Rigidbody>();
    // Stay events repeat for as long as the overlap lasts, so this list keeps it to one shock wave
    // per body and flight. Bodies without a Player are not recorded and are simply tested again.
    if (!body || std::any_of(kicked.begin(), kicked.end(), [body](auto& k) { return k.get() == body; }))
        return;
    if (!other.gameObject()->GetComponent<Player>()) return;
    kicked.push_back(body);
    if (ObjectPool::instance)
        ObjectPool::instance->SpawnFromPool(PoolObjType::炮弹冲击波, impactT ? impactT.get() : transform(),
                                            false);
}

} // namespace pea
