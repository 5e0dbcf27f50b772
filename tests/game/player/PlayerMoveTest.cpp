#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/player/PlayerRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pea;
using namespace pea::test;

// A floor carries the player once per step whether the stick is released, held
// at the centre or pushed: PlayerMove adds the carry itself while the stick is
// held, and the player's own step adds it only while it is not.
TEST(PlayerMove, MovingFloorCarriesOncePerStep) {
    struct Case {
        const char* name;
        bool held;
        Vector2 dir;
        Vector3 expected; // after one second
    };
    const Case cases[] = {
        {"released", false, {0, 0}, {2, 0, 0}},
        {"held at the centre", true, {0, 0}, {2, 0, 0}},
        {"held forward", true, {0, 1}, {2, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        ASSERT_EQ(rig.player->moveSpeed, 6);
        rig.RunSeconds(0.5f); // settle on the floor
        Vector3 from = rig.Position();
        rig.player->followMoveMode = true;
        rig.player->moveOffset = {2, 0, 0};
        if (c.held) rig.Hold(c.dir);
        rig.RunSeconds(1);
        Vector3 moved = rig.Position() - from;
        EXPECT_NEAR(moved.x, c.expected.x, 0.05f);
        EXPECT_NEAR(moved.z, c.expected.z, 0.05f);
        EXPECT_NEAR(moved.y, 0, 0.02f);
    }
}

// The steering pause of a prop and a knock-back ignore the stick, but the floor
// still carries the player, as it does with the stick released.
TEST(PlayerMove, BlockedSteeringStillRidesTheFloor) {
    PlayerRig rig;
    rig.RunSeconds(0.5f);
    rig.player->followMoveMode = true;
    rig.player->moveOffset = {0, 0, 1};
    rig.player->movePauseTime = 10;
    rig.player->KickMovePause();
    rig.Hold({1, 0});
    Vector3 from = rig.Position();
    rig.RunSeconds(1);
    Vector3 moved = rig.Position() - from;
    EXPECT_NEAR(moved.x, 0, 0.02f);
    EXPECT_NEAR(moved.z, 1, 0.05f);
}

// The model eases 15 % of the way toward the stick's direction, measured from
// the camera's yaw, and takes the short way round.
TEST(PlayerMove, ModelTurnsTheShortWayToTheStick) {
    struct Case {
        float model, camera, stickAngle, expected;
        bool centred = false;
    };
    const Case cases[] = {
        {350, 0, 80, 353},      // target 10: toward 370, not back through 180
        {10, 0, 100, 7},        // target -10, near enough without wrapping
        {300, 0, 170, 297},     // target -80: toward 280
        {20, 90, 170, 18.5f},   // target 10 from a turned camera
        {0, 0, 0, 13.5f, true}, // a centred stick points at the camera's right (target 90)
        {10.5f, 0, 80, 10.5f},  // within a degree: left alone
    };
    PlayerRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        rig.player->cameraHoriRotT->localEulerAngles({0, c.camera, 0});
        rig.player->modelT->localEulerAngles({0, c.model, 0});
        float rad = glm::radians(c.stickAngle);
        rig.player->PlayerMove(c.centred ? Vector2(0) : Vector2(std::cos(rad), std::sin(rad)));
        float yaw = rig.player->modelT->localEulerAngles().y;
        EXPECT_NEAR(yaw, std::fmod(c.expected + 360, 360.f), 1e-3f);
        EXPECT_NEAR(rig.player->modelT->localEulerAngles().x, 0, 1e-3f);
    }
}

// Steering follows the camera's yaw, at moveSpeed times the sand ratio.
TEST(PlayerMove, StickMovesAlongTheCameraAtTheSpeedRatio) {
    PlayerRig rig;
    rig.RunSeconds(0.3f);
    rig.player->cameraHoriRotT->localEulerAngles({0, 90, 0}); // camera looks along +x
    rig.player->ChangeMoveSpeedRatio(0.5f);
    rig.Hold({0, 1});
    Vector3 from = rig.Position();
    rig.RunSeconds(1);
    EXPECT_NEAR(rig.Position().x - from.x, 3, 0.05f);
    EXPECT_NEAR(rig.Position().z - from.z, 0, 0.02f);
    rig.player->ChangeMoveSpeedRatio(2);
    EXPECT_EQ(rig.player->moveSpeedRatio, 1);
    EXPECT_EQ(rig.player->nowState, PlayerState::Move);
    rig.Release();
    rig.RunSeconds(0.1f);
    EXPECT_EQ(rig.player->nowState, PlayerState::Idle);
}

// Dragging down raises the pitch to maxCameraVertRot, dragging up lowers it to
// minCameraVertRot; a minimum of 0 or more switches the limits off.
TEST(PlayerCamera, PitchLimits) {
    struct Case {
        float min, max, lookY, expected;
    };
    const Case cases[] = {{-30, 60, -1, 60}, {-30, 60, 1, -30}, {0, 60, -1, 75}, {0, 60, 1, -75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " " << c.lookY);
        PlayerRig rig;
        rig.player->minCameraVertRot = c.min;
        rig.player->maxCameraVertRot = c.max;
        rig.player->rotateSpeed = rig.player->floorRotateSpeed = rig.player->jumpRotateSpeed = 100;
        rig.driver->lookHeld = true;
        rig.driver->look = {0.5f, c.lookY};
        rig.RunSeconds(0.75f); // 75 degrees of drag, at most
        float pitch = rig.player->cameraVertRotT->localEulerAngles().x;
        if (pitch > 180) pitch -= 360;
        EXPECT_NEAR(pitch, c.expected, 1.5f); // 37 or 38 steps of 0.02 s
        EXPECT_NEAR(rig.player->cameraHoriRotT->localEulerAngles().y, 37.5f, 1);
    }
}

// Take-off pushes about 1.5 bean heights up, zeroing the velocity first; in the
// air a press does nothing without the buff and starts a new take-off with it.
TEST(PlayerJump, GroundJumpAndTheInfiniteJumpBuff) {
    PlayerRig rig;
    rig.RunSeconds(0.3f);
    ASSERT_TRUE(rig.player->isOnGround());
    rig.player->TryToJumpStart();
    EXPECT_EQ(rig.player->nowState, PlayerState::JumpStart);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.player->nowState == PlayerState::Jumping; }, 0.5f));
    EXPECT_FALSE(rig.player->isOnGround());
    float top = 0;
    ASSERT_TRUE(rig.RunUntil([&] {
        top = std::max(top, rig.Position().y);
        return rig.player->nowState == PlayerState::Falling;
    }));
    EXPECT_NEAR(top, 1.5f, 0.15f);

    rig.player->TryToJumpStart(); // falling, no buff
    EXPECT_EQ(rig.player->nowState, PlayerState::Falling);
    rig.player->InfiJumpBuffOn(15);
    rig.player->InfiJumpBuffOn(15);
    EXPECT_EQ(rig.player->infiJumpTime, 30);
    rig.player->TryToJumpStart();
    EXPECT_EQ(rig.player->nowState, PlayerState::JumpStart);
    EXPECT_TRUE(rig.player->animController->GetBool("infinityJump"));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.player->nowState == PlayerState::Jumping; }, 0.5f));
    EXPECT_FALSE(rig.player->animController->GetBool("infinityJump")); // the take-off clip cleared it
    // The push starts from rest however fast the bean was falling.
    rig.RunSeconds(0.04f);
    float vy = rig.player->thisRigd->velocity().y;
    EXPECT_NEAR(vy, rig.player->jumpForce * 0.02f - rig.player->riseGravity * 0.04f, 0.5f);
    EXPECT_TRUE(rig.RunUntil([&] { return rig.player->nowState == PlayerState::Idle; }));
    EXPECT_LT(rig.player->infiJumpTime, 30);
}

// The jump's own pull: rising under riseGravity, coming down under fallGravity, so
// the top comes v0/riseGravity after the push; without them (0) the world's 9.81
// holds. A throw from below (a jump bed's, here a plain upward kick outside the
// jump) rises under the world's pull alone, and only its way down is quickened.
TEST(PlayerJump, TheJumpRisesAndFallsUnderItsOwnPull) {
    struct Case {
        const char* name;
        float rise, fall;
        bool kick;                       // an upward kick while standing instead of a jump
        float wantTop, wantUp, wantDown; // metres; seconds up, seconds down
    };
    const float v0 = 8; // jumpForce 400 for one 0.02 s step, mass 1
    const Case cases[] = {
        {"the bean's own pull", 20, 22, false, v0 * v0 / 40, v0 / 20, std::sqrt(2 * (v0 * v0 / 40) / 22)},
        {"the world's", 0, 0, false, v0 * v0 / (2 * 9.81f), v0 / 9.81f, v0 / 9.81f},
        {"a kick from below", 20, 22, true, v0 * v0 / (2 * 9.81f), v0 / 9.81f,
         std::sqrt(2 * (v0 * v0 / (2 * 9.81f)) / 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        rig.player->jumpForce = 400;
        rig.player->riseGravity = c.rise;
        rig.player->fallGravity = c.fall;
        rig.RunSeconds(0.3f);
        ASSERT_TRUE(rig.player->isOnGround());
        const float floor = rig.Position().y;
        if (c.kick) {
            rig.player->thisRigd->AddForce({0, 400, 0});
        } else {
            rig.player->TryToJumpStart();
            ASSERT_TRUE(rig.RunUntil([&] { return rig.player->nowState == PlayerState::Jumping; }, 0.2f));
        }
        const float t0 = Time::time();
        float top = floor, topTime = t0;
        rig.engine.RunFrames(2);
        ASSERT_TRUE(rig.RunUntil(
            [&] {
                if (rig.Position().y > top) {
                    top = rig.Position().y;
                    topTime = Time::time();
                }
                return rig.Position().y <= floor + 0.02f;
            },
            3));
        EXPECT_NEAR(top - floor, c.wantTop, 0.12f);
        EXPECT_NEAR(topTime - t0, c.wantUp, 0.05f);
        EXPECT_NEAR(Time::time() - topTime, c.wantDown, 0.06f);
    }
}

// The shipped bean's jump is snappy at 60 and at 15 frames a second: the push at
// most 3 frames after the button, the top of the arc within 0.42 s of the push,
// at least 1.5 m up, and a standing jump down again within 0.95 s of the button.
TEST(PlayerJump, TheShippedJumpIsQuickAtAnyFrameRate) {
    for (float dt : {1.f / 60, 1.f / 15}) {
        SCOPED_TRACE(dt);
        PlayerRig rig;
        for (int i = 0; i < 0.3f / dt; ++i) rig.engine.Step(dt);
        ASSERT_TRUE(rig.player->isOnGround());
        const float floor = rig.Position().y, pressed = Time::time();
        rig.player->TryToJumpStart();
        int frames = 0;
        while (rig.player->nowState == PlayerState::JumpStart && frames < 10) {
            rig.engine.Step(dt);
            ++frames;
        }
        EXPECT_EQ(rig.player->nowState, PlayerState::Jumping);
        EXPECT_LE(frames, 3);
        const float pushed = Time::time();
        float top = floor, topTime = pushed;
        while (rig.player->nowState != PlayerState::FallEnd && Time::time() - pressed < 2) {
            rig.engine.Step(dt);
            if (rig.Position().y > top) {
                top = rig.Position().y;
                topTime = Time::time();
            }
        }
        EXPECT_EQ(rig.player->nowState, PlayerState::FallEnd);
        EXPECT_GE(top - floor, 1.5f);
        EXPECT_LE(topTime - pushed, 0.42f + dt); // the top is seen at the frame after it
        EXPECT_LE(Time::time() - pressed, 0.95f);
    }
}

// A second knock-back during the first only adds its force; the longer time wins.
TEST(PlayerImpact, OverlappingKnockBacksKeepTheLongerTime) {
    PlayerRig rig;
    rig.RunSeconds(0.3f);
    rig.Hold({0, 1});
    rig.RunSeconds(0.1f);
    float t0 = Time::time();
    rig.player->Impacted({0, 0, 300}, 1.0f);
    EXPECT_EQ(rig.player->nowState, PlayerState::Impact);
    rig.RunSeconds(0.2f);
    rig.player->Impacted({0, 0, 0}, 0.5f);
    EXPECT_GT(rig.player->thisRigd->velocity().z, 1); // pushed, not steered
    ASSERT_TRUE(rig.RunUntil([&] { return rig.player->nowState != PlayerState::Impact; }, 3));
    EXPECT_NEAR(Time::time() - t0, 1.0f, 0.05f);
    EXPECT_EQ(rig.player->animController->CurrentStateName(), "NewPlayerIdle");

    // No time at all ends the knock-back in the next frame instead of never.
    rig.player->Impacted({0, 0, 0}, 0);
    rig.engine.RunFrames(1);
    EXPECT_NE(rig.player->nowState, PlayerState::Impact);
}

// Below dieHigh the death runs once and the player stays dead until revived.
TEST(PlayerDeath, FallingBelowDieHighDiesOnce) {
    PlayerRig rig;
    int deaths = 0;
    rig.player->DieEvent.AddListener([&] { ++deaths; });
    rig.player->thisRigd->position({30, -0.4f, 0}); // off the floor
    rig.RunSeconds(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(rig.player->nowState, PlayerState::Die);
    EXPECT_TRUE(rig.death->gameObject()->activeSelf());
    EXPECT_EQ(rig.death->nowOpenType, DeathHintOpenType::角色死亡);

    // Revived on a point: at rest, camera and model straight, idle.
    GameObject* point = GameObject::Create("RevivePoint");
    point->transform()->SetPositionAndRotation({3, 0.02f, 4}, Euler(0, 90, 0));
    rig.player->cameraHoriRotT->localEulerAngles({0, 40, 0});
    rig.player->cameraVertRotT->localEulerAngles({20, 0, 0});
    rig.player->modelT->localEulerAngles({0, 200, 0});
    rig.player->Revive(point->transform());
    EXPECT_EQ(rig.player->nowState, PlayerState::Idle);
    EXPECT_EQ(rig.player->animController->CurrentStateName(), "NewPlayerIdle");
    EXPECT_EQ(rig.player->thisRigd->velocity(), Vector3(0));
    EXPECT_NEAR(Distance(rig.Position(), {3, 0.02f, 4}), 0, 1e-4f);
    EXPECT_NEAR(Angle(rig.player->cameraHoriRotT->forward(), {1, 0, 0}), 0, 0.01f);
    EXPECT_NEAR(Angle(rig.player->modelT->forward(), {1, 0, 0}), 0, 0.01f);
    rig.RunSeconds(0.5f);
    EXPECT_EQ(deaths, 1);

    // D steers unless the development keys are on; then it dies in any state.
    rig.engine.keyboard.Press(KeyCode::D);
    rig.engine.RunFrames(1);
    EXPECT_EQ(deaths, 1);
    rig.engine.keyboard.Release(KeyCode::D);
    rig.engine.RunFrames(1);
    rig.engine.devKeys = true;
    rig.engine.keyboard.Press(KeyCode::D);
    rig.engine.RunFrames(1);
    EXPECT_EQ(deaths, 2);
}

TEST(PlayerLevel, SpeedTextAndTheRefusedRevives) {
    PlayerRig rig;
    EXPECT_EQ(rig.testText->text(), "移速参数\n6");
    rig.player->ChangeMoveSpeed(0.5f);
    EXPECT_EQ(rig.testText->text(), "移速参数\n6.5");

    LogCapture log;
    Vector3 before = rig.Position();
    rig.player->TeleportToMap(MapType::Test);
    rig.player->Revive(MapType::MainMap); // no hub level here
    EXPECT_TRUE(log.Contains("异常地图"));
    EXPECT_TRUE(log.Contains("类型错误"));
    EXPECT_EQ(rig.Position(), before);
}

// A rise that ends on the ground without ever falling (a ledge met at the top of
// the jump, a lift that stops) still lands, so the player can jump again.
TEST(PlayerJump, RiseThatEndsOnTheGroundLands) {
    PlayerRig rig;
    rig.RunSeconds(0.3f);
    rig.player->jumpForce = 0; // the take-off leaves the bean standing where it is
    rig.player->ChangeState(PlayerState::Jumping);
    EXPECT_FALSE(rig.player->isOnGround());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.player->nowState == PlayerState::Idle; }, 1));
    EXPECT_EQ(rig.recorder->states.back(), PlayerState::Idle);
    EXPECT_TRUE(std::find(rig.recorder->states.begin(), rig.recorder->states.end(), PlayerState::FallEnd) !=
                rig.recorder->states.end());
    rig.player->TryToJumpStart();
    EXPECT_EQ(rig.player->nowState, PlayerState::JumpStart);
}

// A wall between the pivot and the camera pulls the camera in front of it; once
// clear, the camera goes back to its place. The pivots keep their angles.
TEST(PlayerCamera, ComesForwardOutOfWalls) {
    PlayerRig rig(Box(1, {0, -0.5f, 0}, {40, 1, 40}) + "," + Box(2, {0, 2, -3}, {10, 4, 0.5f}) + "," +
                  PlayerAt(3, {0, 0, 0}));
    Transform* cam = rig.player->cameraT.get();
    ASSERT_TRUE(cam);
    rig.player->cameraHoriRotT->localEulerAngles({0, 180, 0}); // looking away from the wall: clear
    rig.engine.RunFrames(1);
    const Vector3 rest = cam->localPosition();
    EXPECT_GT(glm::length(rest), 5);

    rig.player->cameraHoriRotT->localEulerAngles({0, 0, 0}); // the wall is behind the bean
    rig.engine.RunFrames(1);
    EXPECT_GT(cam->position().z, -2.75f); // in front of the wall's face
    EXPECT_LT(glm::length(cam->localPosition()), 3);
    EXPECT_NEAR(Angle(Normalize(cam->localPosition()), Normalize(rest)), 0, 0.1f); // on the same line
    EXPECT_EQ(rig.player->cameraHoriRotT->localEulerAngles(), Vector3(0));

    rig.player->cameraHoriRotT->localEulerAngles({0, 180, 0});
    rig.engine.RunFrames(1);
    EXPECT_NEAR(glm::length(cam->localPosition() - rest), 0, 1e-4f);
}
