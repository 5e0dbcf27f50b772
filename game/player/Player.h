#pragma once
// Player: the bean the player steers. The HUD hands it the stick every physics
// step (PlayerMove) and the look pad (CameraRotate); every frame it runs its
// state machine, which drives the animator's flags and the footstep, jump and
// landing sounds. It jumps (in mid-air too while the infinite-jump buff lasts),
// is knocked back by traps, dies below dieHigh, and teleports or revives to a
// map's entry, a revive point or the level's start.
//
// The visible model (modelT) turns toward the direction of travel on its own;
// the root's rotation is frozen. The camera hangs from two pivots: yaw
// (cameraHoriRotT), whose forward and right are the stick's up and right, and
// pitch (cameraVertRotT) below it.
#include "engine/core/Event.h"
#include "game/levels/MapType.h"
#include "game/player/CameraSight.h"
#include "game/player/Character.h"
#include "game/player/PlayerState.h"

namespace pea {

class Animator;
class AudioSource;
class Collider;
class Joystick;
class PlayerHitChecker;

class Player : public Character {
    PEA_COMPONENT(Player, Character)

    PlayerState nowState = PlayerState::无;
    /// World units per second at full stick.
    float moveSpeed = 6;
    /// Multiplies moveSpeed; sand slows the player through it.
    float moveSpeedRatio = 1;
    /// The camera's turning rate now, degrees per second at a look-pad value of 1;
    /// switched between the two below whenever the grounded flag changes.
    float rotateSpeed = 180;
    float jumpRotateSpeed = 150;
    float floorRotateSpeed = 180;
    /// Newtons, for one physics step.
    float jumpForce = 350;
    /// The pull on the bean in its own jump, m/s² (0 or less than the world's: the
    /// world's): `riseGravity` while a jump rises, `fallGravity` while it, or any
    /// fall, comes down. Harder than the world's, a jump is quick and short in
    /// the air; a jump bed's or a blast's throw rises under the world's alone.
    float riseGravity = 0;
    float fallGravity = 0;
    /// Pitch limits of the camera, degrees (negative pitch looks up). Not applied
    /// when minCameraVertRot is 0 or more.
    float maxCameraVertRot = 60;
    float minCameraVertRot = -30;
    /// Seconds the stick is ignored after touching a prop.
    float movePauseTime = 0.1f;
    /// Below this world height the player dies.
    float dieHigh = -0.5f;
    float nowMovePauseCold = 0;
    Ref<Transform> cameraVertRotT;
    Ref<Transform> cameraHoriRotT;
    Ref<Transform> modelT;
    /// Written by the ground sensor; read and write through isOnGround.
    bool IsOnGround = false;
    bool frontObstruct = false, backObstruct = false, rightObstruct = false, leftObstruct = false;
    Ref<PlayerHitChecker> groundChecker;
    Ref<Animator> animController;
    Event<> DieEvent;
    /// Seconds of infinite jump left; none at 0 or less.
    float infiJumpTime = 0;
    /// Seconds of knock-back left while in Impact.
    float impactTime = 0;
    Ref<AudioSource> thisSource;
    /// The camera under the pitch pivot. It sits at its scene position unless level
    /// geometry lies between the pivot and it; then it comes forward to the hit.
    Ref<Transform> cameraT;

    bool isOnGround() const { return IsOnGround; }
    /// Switches the camera's turning rate when the value changes.
    void isOnGround(bool value);

    /// One physics step of steering with the stick's direction (each axis -1..1).
    void PlayerMove(Vector2 moveDir2);
    /// One step of camera turning with the look pad's value.
    void CameraRotate(Vector2 rotVecter);
    /// The jump button.
    void TryToJumpStart();
    /// The state machine's only transition.
    void ChangeState(PlayerState changeState);
    /// Idle at once, with the animator jumped straight to its idle state.
    void CoercionToIdleState();
    /// Ignores the stick for movePauseTime.
    void KickMovePause();
    void Die();
    void PlayerDieEvent();
    /// Revives at a hub map's entry; only in the hub level, else logs "类型错误".
    void Revive(MapType map);
    void Revive(Transform* revivePoint);
    /// Revives at the level's last revive point.
    void Revive();
    void ReviveToOriginal();
    /// Teleports to a hub map's entry and makes it the current map; Test logs "异常地图".
    void TeleportToMap(MapType map);
    /// Teleports to the level's start (in the hub, back into the main map first).
    void TeleportToOriginal();
    /// Puts the player on `target` at rest, camera and model facing its forward, in Idle.
    void TeleportToTarget(Transform* target);
    /// Adds buffTime seconds of infinite jump and shows the HUD's badge.
    void InfiJumpBuffOn(float buffTime);
    void Impacted(Vector3 force, float time) override;
    void ResetCamera();
    void ResetModelDir();
    /// Adds num to moveSpeed and shows the new value on the HUD's test text.
    void ChangeMoveSpeed(float num);
    /// Multiplies moveSpeedRatio (sand: the ratio on entry, its reciprocal on exit).
    void ChangeMoveSpeedRatio(float ratio);
    void InitPlayer();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    /// The jump's own pull beyond the world's gravity, for this physics step.
    void ApplyJumpGravity();
    void LateUpdate() override;
    /// The point of the bean the camera keeps in sight (its centre).
    Vector3 SightPoint() const;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

private:
    /// The HUD's movement stick in use, or null without a HUD.
    Joystick* MoveStick() const;
    void TurnModelToward(Vector2 d);
    void KeepCameraOutOfWalls();
    void TouchProp(GameObject* other);

    Vector3 m_cameraRest{0};
    bool m_hasCameraRest = false;
    CameraSight m_sight;
};

} // namespace pea
