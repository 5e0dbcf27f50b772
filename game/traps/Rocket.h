#pragma once
// Rocket: a homing rocket. It hovers at its post with its detection volume open;
// when the player comes near it turns to aim, then slides straight at the
// player and explodes on touching it, and afterwards falls, cools down and
// rises to its post again. A shock wave knocks it out of any state.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "game/traps/TrapTell.h"

namespace pea {

class AudioSource;
class Rigidbody;
class RocketChecker;

enum class RocketState { 待机 = 0, 起飞, 瞄准, 追踪, 冷却 };
PEA_ENUM(RocketState, 待机, 起飞, 瞄准, 追踪, 冷却)

class Rocket : public Component, public TimedHazard {
    PEA_COMPONENT(Rocket, Component)

    RocketState nowState = RocketState::待机;
    Ref<RocketChecker> checker;
    Ref<Transform> atkTarget;
    Ref<Rigidbody> thisRigd;
    Ref<Transform> rocketModel;
    /// Seconds left aiming or cooling down.
    float actionTime = 0;
    /// Local height of the post.
    float flyPosY = 0;
    /// Sets the rise, turn-up and detection-volume growth times, seconds.
    float flyTime = 1;
    float aimTime = 0;
    /// Tracking speed, m/s.
    float followSpeed = 0;
    float coldTime = 0;
    Ref<AudioSource> thisSource;
    Ref<Transform> impactInsT;

    void ChangeState(RocketState state);
    void StartUp(Transform* target);
    void ResetState();
    /// From a shock wave: cool down and take a plain push of `dir` × `power`.
    void Impacted(Vector3 dir, float power);
    /// Seconds until it flies at its target, while aiming.
    float SecondsToAct() const override { return nowState == RocketState::瞄准 ? actionTime : -1; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
};

} // namespace pea
