#include "game/player/Player.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/core/ToolsManager.h"
#include "game/levels/Map.h"
#include "game/levels/PeaLevel.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerHitChecker.h"
#include "game/props/ActionProp.h"
#include "game/ui/PanelManager.h"
#include "game/ui/Panels.h"

#include <algorithm>
#include <cmath>

namespace pea {

PEA_REGISTER(Player) {
    t.Field("moveSpeed", &Player::moveSpeed);
    t.Field("rotateSpeed", &Player::rotateSpeed);
    t.Field("jumpRotateSpeed", &Player::jumpRotateSpeed);
    t.Field("floorRotateSpeed", &Player::floorRotateSpeed);
    t.Field("jumpForce", &Player::jumpForce);
    t.Field("riseGravity", &Player::riseGravity);
    t.Field("fallGravity", &Player::fallGravity);
    t.Field("maxCameraVertRot", &Player::maxCameraVertRot);
    t.Field("minCameraVertRot", &Player::minCameraVertRot);
    t.Field("movePauseTime", &Player::movePauseTime);
    t.Field("dieHigh", &Player::dieHigh);
    t.Field("cameraVertRotT", &Player::cameraVertRotT);
    t.Field("cameraHoriRotT", &Player::cameraHoriRotT);
    t.Field("modelT", &Player::modelT);
    t.Field("groundChecker", &Player::groundChecker);
    t.Field("animController", &Player::animController);
    t.Field("cameraT", &Player::cameraT);
}

namespace {
ControllerPanel* Hud() {
    return PanelManager::instance ? PanelManager::instance->controllerPanel.get() : nullptr;
}
LevelBase* Level() { return GameManager::instance ? GameManager::instance->nowLevel.get() : nullptr; }

// Development shortcut, only with --dev: D also steers right.
bool DieKeyDown() { return Engine::Current().devKeys && Input::GetKeyDown(KeyCode::D); }

// Euler angles read back lie in [0, 360); pitch and roll that are a hair below
// zero must ease back to 0, not swing round through 180.
float Signed(float a) { return a > 180 ? a - 360 : a; }
} // namespace

Joystick* Player::MoveStick() const {
    ControllerPanel* hud = Hud();
    return hud ? hud->moveJoystick.get() : nullptr;
}

// The rate is touched only on a change, so reporting the same value over and over does not undo a
// rotateSpeed set in between.
void Player::isOnGround(bool value) {
    if (value != IsOnGround) rotateSpeed = value ? floorRotateSpeed : jumpRotateSpeed;
    IsOnGround = value;
}

void Player::Start() {
    thisRigd = GetComponent<Rigidbody>();
    thisSource = GetComponent<AudioSource>();
    if (!thisSource) thisSource = gameObject()->AddComponent<AudioSource>();
    if (cameraT) {
        // Read before LateUpdate first pulls the camera in, or a shortened position would become
        // the rest place.
        m_cameraRest = cameraT->localPosition();
        m_hasCameraRest = true;
    }
    InitPlayer();
}

// Assigning a fresh event drops every earlier listener, so anyone else interested in DieEvent must
// subscribe after this runs. ChangeMoveSpeed(0) leaves the speed alone and only refreshes the
// HUD's test text.
void Player::InitPlayer() {
    DieEvent = Event<>();
    DieEvent.AddListener(this, &Player::Die);
    if (GameManager::instance) GameManager::instance->m_Player = this;
    ChangeState(PlayerState::Idle);
    ChangeMoveSpeed(0);
}

void Player::Update() {
    const float dt = Time::deltaTime();
    // Die sets the state, so the nowState test keeps the event and the death panel from repeating
    // every frame below the limit.
    if (nowState != PlayerState::Die && transform()->position().y < dieHigh) DieEvent.Invoke();

    if (infiJumpTime > 0) {
        infiJumpTime -= dt;
        if (ControllerPanel* hud = Hud()) {
            hud->UpdateInifinityJumpTime(infiJumpTime);
            if (infiJumpTime <= 0) hud->InfinityJumpUISwtich(false);
        }
    }
    if (nowMovePauseCold > 0) nowMovePauseCold -= dt;

    const float vy = thisRigd ? thisRigd->velocity().y : 0.f;
    Joystick* stick = MoveStick();
    const float m = stick ? glm::length(stick->Direction()) : 0.f;
    // At most one case runs per frame. JumpStart, FallEnd and Die have none, so this switch never
    // leaves them. The -0.2 margin keeps small downward speeds, such as -0.1 on a floor, from
    // counting as a fall.
    switch (nowState) {
    case PlayerState::Idle:
        if (vy < -0.2f) ChangeState(PlayerState::Falling);
        else if (m >= 0.01f) ChangeState(PlayerState::Move);
        break;
    case PlayerState::Move:
        if (vy < -0.2f) ChangeState(PlayerState::Falling);
        else if (m < 0.01f) ChangeState(PlayerState::Idle);
        break;
    case PlayerState::Jumping:
        // The ground sensor counts nothing while the bean rises, so a grounded flag
        // here means the rise ended on a floor without a fall (a ledge met at the
        // top of the jump, a lift that stopped): land it rather than leave it
        // stuck in the air state, unable to jump.
        if (vy < -0.2f || IsOnGround) ChangeState(PlayerState::Falling);
        break;
    case PlayerState::Falling:
        if (IsOnGround) ChangeState(PlayerState::FallEnd);
        break;
    case PlayerState::Impact:
        // A knock-back given no time at all ends at once rather than never.
        if (impactTime > 0) impactTime -= dt;
        if (impactTime <= 0) CoercionToIdleState();
        break;
    case PlayerState::FallFinish: ChangeState(PlayerState::Idle); break;
    default: break;
    }

    if (DieKeyDown()) DieEvent.Invoke();
}

void Player::FixedUpdate() {
    if (!thisRigd) return;
    ApplyJumpGravity();
    if (!followMoveMode) return;
    // While the stick is held PlayerMove adds the carry to its own move, so the
    // floor's carry lands exactly once per step. When steering is blocked the
    // floor still carries the bean, as it does with the stick released.
    Joystick* stick = MoveStick();
    bool steering = stick && stick->Held() && nowMovePauseCold <= 0 && nowState != PlayerState::Impact;
    if (!steering) thisRigd->MovePosition(thisRigd->position() + moveOffset * Time::fixedDeltaTime());
}

void Player::ApplyJumpGravity() {
    if (!thisRigd->useGravity) return;
    const float vy = thisRigd->velocity().y;
    // Physics steps, not frames, decide it: the arc is the same at any frame rate.
    float pull = 0;
    if (nowState == PlayerState::Jumping && vy > 0) pull = riseGravity;
    else if (vy < 0 && !IsOnGround && nowState != PlayerState::Impact) pull = fallGravity;
    const float world = -Physics::gravity().y;
    if (pull > world) thisRigd->AddForce(Vector3(0, world - pull, 0), ForceMode::Acceleration);
}

void Player::PlayerMove(Vector2 d) {
    if (nowMovePauseCold > 0 || nowState == PlayerState::Impact) return;
    if (!thisRigd || !cameraHoriRotT) return;
    const float dt = Time::fixedDeltaTime();
    Vector3 p = transform()->position();
    if (followMoveMode) p += moveOffset * dt;
    const float s = moveSpeed * moveSpeedRatio;
    // The stick's length scales the step: with moveSpeed 6, ratio 1 and a 0.02 second step, full
    // forward covers 0.12 units and half stick 0.06.
    p += cameraHoriRotT->forward() * (d.y * s * dt) + cameraHoriRotT->right() * (d.x * s * dt);
    thisRigd->MovePosition(p);
    TurnModelToward(d);
}

// Needs cameraHoriRotT to be set, which PlayerMove checks before calling. Each call closes 15% of
// the remaining yaw, so the turn is quick at first and slows near the heading; within 1 degree the
// heading counts as reached.
void Player::TurnModelToward(Vector2 d) {
    if (!modelT) return;
    const float a = ToolsManager::JoyPosToRotVector(d, RotDirection::y).y;
    float t = cameraHoriRotT->localEulerAngles().y + 90 - a;
    const Vector3 cur = modelT->localEulerAngles();
    const float c = cur.y;
    if (std::abs(c - t) <= 1) return;
    // Shifts the target by whole turns to go the short way round. With c = 350 and t = 10 the gap
    // is 340: t becomes -350, then 370, and the yaw moves to 353 instead of back through 180.
    if (std::abs(t - c) > 180) {
        if (t < 0) {
            t += 360;
            if (std::abs(t - c) > 180) t -= 720;
        } else {
            t -= 360;
            if (std::abs(t - c) > 180) t += 720;
        }
    }
    const float pitch = Signed(cur.x), roll = Signed(cur.z);
    modelT->localEulerAngles({pitch - 0.15f * pitch, c + 0.15f * (t - c), roll - 0.15f * roll});
}

void Player::CameraRotate(Vector2 r) {
    if (!cameraHoriRotT || !cameraVertRotT) return;
    const float dt = Time::deltaTime();
    cameraHoriRotT->localEulerAngles(cameraHoriRotT->localEulerAngles() +
                                     Vector3(0, r.x * rotateSpeed * dt, 0));
    cameraVertRotT->localEulerAngles(cameraVertRotT->localEulerAngles() +
                                     Vector3(-r.y * rotateSpeed * dt, 0, 0));
    // Read back after the turn and folded around zero so that it compares with the signed limits:
    // 325 becomes -35, and with a minimum of -30 the pitch is set to -30.
    float e = std::fmod(cameraVertRotT->localEulerAngles().x, 360.f);
    if (e > 180) e -= 360;
    if (minCameraVertRot < 0) {
        if (e > maxCameraVertRot) cameraVertRotT->localEulerAngles({maxCameraVertRot, 0, 0});
        else if (e < minCameraVertRot) cameraVertRotT->localEulerAngles({minCameraVertRot, 0, 0});
    }
}

// On the ground a jump needs the grounded flag; in the air it needs buff time left. Presses during
// JumpStart, Impact or Die fall to the default case and are dropped, not stored for later.
void Player::TryToJumpStart() {
    switch (nowState) {
    case PlayerState::Idle:
    case PlayerState::Move:
    case PlayerState::FallEnd:
        if (IsOnGround) ChangeState(PlayerState::JumpStart);
        break;
    case PlayerState::Jumping:
    case PlayerState::Falling:
        if (infiJumpTime > 0) {
            if (animController) animController->SetBool("infinityJump", true);
            ChangeState(PlayerState::JumpStart);
        }
        break;
    default: break;
    }
}

// Clears the old state's animator flag, then raises the new one's, and writes nowState last
// because the first switch still needs the old value. Asking for the current state does nothing,
// so its sound and jump force do not restart.
void Player::ChangeState(PlayerState n) {
    if (n == nowState) return;
    Animator* anim = animController.get();
    auto setBool = [anim](const char* name, bool v) {
        if (anim) anim->SetBool(name, v);
    };
    AudioManager* audio = AudioManager::instance.get();
    auto play = [&](SE_Type type, bool loop) {
        if (audio) audio->PlaySoundByType(type, thisSource.get(), loop);
    };

    switch (nowState) {
    case PlayerState::Idle:
    case PlayerState::Die:
    case PlayerState::Impact: setBool("toIdle", false); break;
    case PlayerState::Move:
        setBool("toMove", false);
        if (audio && thisSource) {
            auto walk = audio->SE_Dic.find(SE_Type::脚步音效);
            // Stops the source only while it still holds the footstep clip, so another sound
            // started on it since is not cut off.
            if (walk != audio->SE_Dic.end() && thisSource->clip == walk->second)
                audio->StopSound(thisSource.get());
        }
        break;
    case PlayerState::Jumping: setBool("toJumping", false); break;
    case PlayerState::Falling: setBool("toFalling", false); break;
    case PlayerState::JumpStart: setBool("toJumpStart", false); break;
    case PlayerState::FallEnd: setBool("toFallEnd", false); break;
    default: break;
    }

    switch (n) {
    case PlayerState::Idle:
    case PlayerState::Die:
    case PlayerState::Impact:
    case PlayerState::FallFinish: setBool("toIdle", true); break;
    case PlayerState::Move:
        setBool("toMove", true);
        play(SE_Type::脚步音效, true);
        break;
    case PlayerState::Jumping:
        setBool("toJumping", true);
        if (thisRigd) {
            // Cancels the speed so far, sideways too, so a mid-air jump under the buff gets the
            // full push whatever the fall speed was.
            thisRigd->velocity(Vector3(0));
            thisRigd->AddForce(transform()->up() * jumpForce);
        }
        if (groundChecker) groundChecker->ResetJumpCold();
        break;
    case PlayerState::Falling:
        if (anim && anim->CurrentClipName(0) == "NewPlayerJumpStart") anim->Play("NewPlayerJumping", 0);
        setBool("toFalling", true);
        break;
    case PlayerState::JumpStart:
        setBool("toJumpStart", true);
        play(SE_Type::跳跃音效, false);
        break;
    case PlayerState::FallEnd:
        setBool("toFallEnd", true);
        play(SE_Type::落地音效, false);
        break;
    default: break;
    }
    nowState = n;
}

// ChangeState does nothing when the player is already Idle, so Play is called outside it and
// resets the animator in that case too.
void Player::CoercionToIdleState() {
    ChangeState(PlayerState::Idle);
    if (animController) animController->Play("NewPlayerIdle", 0);
}

void Player::KickMovePause() { nowMovePauseCold = movePauseTime; }

void Player::Die() {
    ChangeState(PlayerState::Die);
    if (ControllerPanel* hud = Hud(); hud && hud->deathHintPanel)
        hud->deathHintPanel->OpenDeathHintPanel(DeathHintOpenType::角色死亡);
}

void Player::PlayerDieEvent() { DieEvent.Invoke(); }

void Player::Revive(MapType map) {
    LevelBase* level = Level();
    if (!level || level->thisType != LevelType::PeaMap) {
        Log::Error("类型错误");
        return;
    }
    TeleportToMap(map);
}

void Player::Revive(Transform* revivePoint) { TeleportToTarget(revivePoint); }

void Player::Revive() {
    LevelBase* level = Level();
    if (!level) {
        Log::Error("Player.Revive: no level is loaded");
        return;
    }
    // A level that never set a checkpoint (the race runs no start routine) revives at its
    // start rather than leaving the player dead under the course.
    TeleportToTarget(level->lastRevivePoint ? level->lastRevivePoint.get() : level->originalPointT.get());
}

void Player::ReviveToOriginal() { TeleportToOriginal(); }

void Player::TeleportToMap(MapType map) {
    if (map == MapType::Test) {
        Log::Error("异常地图");
        return;
    }
    LevelBase* level = Level();
    if (!level) {
        Log::Error("Player.TeleportToMap: no level is loaded");
        return;
    }
    // The target is checked before the player moves, so an unregistered map leaves both the
    // position and the current map as they were.
    PeaLevel* hub = level->FindPeaLevel();
    auto it = hub->mapDic.find(map);
    Map* target = it != hub->mapDic.end() && it->second ? it->second->GetComponent<Map>() : nullptr;
    if (!target || !target->TPpoint) {
        Log::Error("Player.TeleportToMap: map {} is not registered with an entry point", EnumName(map));
        return;
    }
    TeleportToTarget(target->TPpoint.get());
    hub->nowMap(map);
}

void Player::TeleportToOriginal() {
    LevelBase* level = Level();
    if (!level) {
        Log::Error("Player.TeleportToOriginal: no level is loaded");
        return;
    }
    if (level->thisType == LevelType::PeaMap) level->FindPeaLevel()->nowMap(MapType::MainMap);
    TeleportToTarget(level->originalPointT.get());
}

void Player::TeleportToTarget(Transform* target) {
    if (!target) {
        Log::Error("Player.TeleportToTarget: no target on {}", gameObject()->name());
        return;
    }
    // Sets the body and the transform alike: FixedUpdate starts from the body's position and
    // PlayerMove from the transform's. Leftover fall speed would keep the player dropping and send
    // Idle to Falling in the next Update.
    if (thisRigd) {
        thisRigd->position(target->position());
        thisRigd->rotation(target->rotation());
        thisRigd->velocity(Vector3(0));
    }
    transform()->SetPositionAndRotation(target->position(), target->rotation());
    ResetCamera();
    ResetModelDir();
    CoercionToIdleState();
}

void Player::InfiJumpBuffOn(float buffTime) {
    // Time adds up: 3 seconds left plus a 5 second buff gives 8.
    infiJumpTime += buffTime;
    if (ControllerPanel* hud = Hud()) hud->InfinityJumpUISwtich(true);
}

void Player::Impacted(Vector3 force, float time) {
    if (thisRigd) thisRigd->AddForce(force);
    // Knock-back times overlap rather than add: with 0.5 seconds left, a new 0.3 leaves 0.5, while
    // each hit's force is still applied.
    impactTime = std::max(impactTime, time);
    if (nowState != PlayerState::Impact) ChangeState(PlayerState::Impact);
}

void Player::ResetCamera() {
    if (cameraHoriRotT) cameraHoriRotT->localEulerAngles(Vector3(0));
    if (cameraVertRotT) cameraVertRotT->localEulerAngles(Vector3(0));
}

void Player::ResetModelDir() {
    if (modelT) modelT->localEulerAngles(Vector3(0));
}

void Player::ChangeMoveSpeed(float num) {
    moveSpeed += num;
    if (ControllerPanel* hud = Hud(); hud && hud->testText)
        hud->testText->text(fmt::format("移速参数\n{}", moveSpeed));
}

// Multiplying lets overlapping slow zones be left in any order: 0.5 twice gives 0.25, and 2 twice
// restores 1. A ratio of 0 could not be undone.
void Player::ChangeMoveSpeedRatio(float ratio) { moveSpeedRatio *= ratio; }

void Player::LateUpdate() {
    KeepCameraOutOfWalls();
    if (cameraT) m_sight.Update(cameraT->position(), SightPoint(), gameObject(), Time::deltaTime());
}

Vector3 Player::SightPoint() const {
    return centerTrans ? centerTrans->position() : transform()->position() + Vector3(0, 0.5f, 0);
}

void Player::KeepCameraOutOfWalls() {
    if (!cameraT || !cameraVertRotT || !m_hasCameraRest) return;
    Transform* holder = cameraT->parent();
    if (!holder) return;
    const Vector3 origin = cameraVertRotT->position();
    const Vector3 rest = holder->TransformPoint(m_cameraRest);
    const Vector3 toRest = rest - origin;
    const float dist = glm::length(toRest);
    cameraT->localPosition(m_cameraRest);
    if (dist < 1e-4f) return;
    const Vector3 dir = toRest / dist;
    // Level geometry only: the bean's own colliders, other moving bodies and
    // trigger volumes never push the camera in.
    for (const RaycastHit& hit : Physics::RaycastAll(origin, dir, dist, CameraSight::BlockerLayers(),
                                                     QueryTriggerInteraction::Ignore)) {
        if (!CameraSight::Blocks(hit.collider, gameObject())) continue;
        constexpr float kMargin = 0.2f; // keeps the near plane out of the wall
        cameraT->position(origin + dir * std::max(0.f, hit.distance - kMargin));
        return;
    }
}

void Player::OnCollisionEnter(const Collision& collision) { TouchProp(collision.gameObject()); }

void Player::OnTriggerEnter(Collider& other) { TouchProp(other.gameObject()); }

// Shared by solid and trigger props. The pause is set after the prop acts and restarts on each
// touch instead of adding up; at 0.1 seconds it drops about five 0.02 second steps of steering.
void Player::TouchProp(GameObject* other) {
    ActionProp* prop = other ? other->GetComponent<ActionProp>() : nullptr;
    if (!prop) return;
    prop->TryToInterAction();
    nowMovePauseCold = movePauseTime;
}

} // namespace pea
