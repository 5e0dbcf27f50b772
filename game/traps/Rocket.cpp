/*
 * Runs the rocket as a state machine. ChangeState does the work of entering a state, while Update
 * counts down the timers and steers. The usual round is 待机, then 瞄准 through StartUp, 追踪 when the
 * aiming time is up, 冷却 after a hit or a lost target, and back to 待机. Impacted and ResetState jump
 * to 冷却 from whatever state it is in.
 */
#include "game/traps/Rocket.h"

#include "engine/anim/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioManager.h"
#include "game/traps/ObjectPool.h"
#include "game/traps/PlayerTouches.h"
#include "game/traps/RocketChecker.h"

namespace pea {

PEA_REGISTER(Rocket) {
    t.Field("checker", &Rocket::checker);
    t.Field("rocketModel", &Rocket::rocketModel);
    t.Field("flyPosY", &Rocket::flyPosY);
    t.Field("flyTime", &Rocket::flyTime);
    t.Field("aimTime", &Rocket::aimTime);
    t.Field("followSpeed", &Rocket::followSpeed);
    t.Field("coldTime", &Rocket::coldTime);
    t.Field("impactInsT", &Rocket::impactInsT);
}

void Rocket::Awake() {
    thisRigd = GetComponent<Rigidbody>();
    thisSource = GetComponent<AudioSource>();
    if (!thisSource) thisSource = gameObject()->AddComponent<AudioSource>();
    thisSource->loop = false;
    thisSource->playOnEnable = false;
}

void Rocket::OnEnable() {
    // A rocket switched off in the middle of its round goes back to its post when enabled again.
    if (nowState != RocketState::待机) ChangeState(RocketState::待机);
}

void Rocket::ChangeState(RocketState state) {
    switch (state) {
    case RocketState::待机:
        // Leftover speed and gravity would work against the tweens that lift the rocket to its
        // post.
        if (thisRigd) {
            thisRigd->velocity(Vector3(0));
            thisRigd->angularVelocity(Vector3(0));
            thisRigd->useGravity = false;
        }
        // With flyTime 1 the rise takes 0.2 seconds and the turn upwards 0.5, while the checker is
        // given the full second.
        Tween::LocalMoveY(transform(), flyPosY, flyTime / 5).SetLink(this);
        Tween::LocalRotate(transform(), Vector3(-90, 0, 0), flyTime * 0.5f).SetLink(this);
        if (checker) checker->ResetChecker(flyTime);
        break;
    case RocketState::瞄准:
        // Aiming and cooling share actionTime, so each sets it on entry.
        actionTime = aimTime;
        if (AudioManager::instance)
            AudioManager::instance->PlaySoundByType(SE_Type::导弹点火音效, thisSource.get(), false);
        if (atkTarget) Tween::LookAt(transform(), atkTarget->position(), 0.2f).SetLink(this);
        break;
    case RocketState::冷却:
        atkTarget = nullptr;
        if (thisRigd) thisRigd->useGravity = true;
        actionTime = coldTime;
        break;
    case RocketState::起飞:
    case RocketState::追踪: break;
    }
    nowState = state;
}

void Rocket::StartUp(Transform* target) {
    atkTarget = target;
    ChangeState(RocketState::瞄准);
}

void Rocket::ResetState() { ChangeState(RocketState::冷却); }

void Rocket::Impacted(Vector3 dir, float power) {
    // Comes before the push so that gravity is already on; a rocket that was cooling starts its
    // cooldown afresh.
    ChangeState(RocketState::冷却);
    if (thisRigd) thisRigd->AddForce(dir * power);
}

void Rocket::Update() {
    float dt = Time::deltaTime();
    switch (nowState) {
    case RocketState::瞄准:
        actionTime -= dt;
        if (actionTime <= 0) nowState = RocketState::追踪;
        break;
    case RocketState::追踪: {
        if (!atkTarget) {
            ChangeState(RocketState::冷却); // the target left the world
            break;
        }
        Vector3 p = transform()->position(), f = transform()->forward();
        Vector3 d = Normalize(atkTarget->position() - p);
        // Looks at the midpoint between a point ahead and a point towards the target, which turns
        // it about halfway each frame: facing +Z with the target along +X, it ends up at 45
        // degrees. The movement below follows the target direction, not the facing.
        transform()->LookAt(((p + f * 0.01f) + (p + d * 0.01f)) * 0.5f);
        Vector3 next = p + d * followSpeed * dt;
        if (thisRigd) thisRigd->position(next);
        else transform()->position(next);
        // Beyond 150 units the chase is given up and the checker closed.
        if (Distance(next, atkTarget->position()) > 150) {
            if (checker) checker->CloseChecker();
            ChangeState(RocketState::冷却);
        }
        break;
    }
    case RocketState::冷却:
        actionTime -= dt;
        // Both conditions must hold: a rocket lying at local height -1 stays cooling even after
        // its time has run out.
        if (actionTime <= 0 && transform()->localPosition().y > -0.5f) ChangeState(RocketState::待机);
        break;
    case RocketState::待机:
    case RocketState::起飞: break;
    }
}

void Rocket::OnCollisionEnter(const Collision& collision) {
    if (nowState != RocketState::追踪 || !collision.collider() ||
        !PlayerTouches::PlayerOf(*collision.collider()))
        return;
    // Leaving 追踪 first means another of the player's colliders touching the rocket fails the state
    // test above and sets off no second blast.
    ChangeState(RocketState::冷却);
    if (ObjectPool* pool = ObjectPool::instance.get()) {
        pool->SpawnFromPool(PoolObjType::火箭爆炸冲击波, impactInsT ? impactInsT.get() : transform(), false);
        pool->SpawnFromPool(PoolObjType::爆炸特效, transform(), false);
    }
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::爆炸音效, thisSource.get(), false);
}

} // namespace pea
