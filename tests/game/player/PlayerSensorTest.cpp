#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerAnimsController.h"
#include "game/player/PlayerHitChecker.h"
#include "game/player/PlayerRig.h"

#include <gtest/gtest.h>

#include <set>

using namespace pea;
using namespace pea::test;

namespace {
// A floating player: no gravity, so the test decides the vertical speed.
struct SensorRig : PlayerRig {
    PlayerHitChecker* ground = nullptr;
    PlayerHitChecker* front = nullptr;
    BoxCollider* floorA = nullptr;
    BoxCollider* floorB = nullptr;
    SensorRig() : PlayerRig(PlayerAt(1, {0, 5, 0})) {
        player->thisRigd->useGravity = false;
        for (auto* c : player->GetComponentsInChildren<PlayerHitChecker>()) {
            if (c->thisTarget == PlayerCheckTarget::ground) ground = c;
            if (c->thisTarget == PlayerCheckTarget::front) front = c;
        }
        floorA = GameObject::Create("FloorA")->AddComponent<BoxCollider>();
        floorB = GameObject::Create("FloorB")->AddComponent<BoxCollider>();
        player->rotateSpeed = 0;
        player->floorRotateSpeed = 200;
        player->jumpRotateSpeed = 100;
    }
    void Rising(float vy) { player->thisRigd->velocity({0, vy, 0}); }
};
} // namespace

TEST(PlayerSensors, PrefabHasFiveSensorsReportingToThePlayer) {
    PlayerRig rig;
    auto sensors = rig.player->GetComponentsInChildren<PlayerHitChecker>();
    ASSERT_EQ(sensors.size(), 5u);
    std::set<PlayerCheckTarget> targets;
    for (auto* s : sensors) {
        targets.insert(s->thisTarget);
        EXPECT_EQ(s->m_Player.get(), rig.player);
        EXPECT_EQ(s->gameObject()->layer(), 9);
        auto* box = s->GetComponent<BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isTrigger);
    }
    EXPECT_EQ(targets.size(), 5u);
    EXPECT_EQ(rig.player->groundChecker->thisTarget, PlayerCheckTarget::ground);
    // On the floor the ground sensor holds the flag and the camera turns at the floor rate.
    rig.RunSeconds(0.3f);
    EXPECT_TRUE(rig.player->isOnGround());
    EXPECT_EQ(rig.player->rotateSpeed, rig.player->floorRotateSpeed);
}

// The ground sensor counts nothing new while rising or in the cool-down after a
// take-off; side sensors count whatever the vertical speed.
TEST(PlayerSensors, GroundCountsNothingWhileRisingOrCooling) {
    SensorRig rig;
    rig.Rising(0.5f);
    rig.ground->OnTriggerStay(*rig.floorA);
    EXPECT_FALSE(rig.player->isOnGround());
    EXPECT_TRUE(rig.ground->stayCollider.empty());
    rig.front->OnTriggerStay(*rig.floorA);
    EXPECT_TRUE(rig.player->frontObstruct);

    // Trigger volumes (pickups, doors) are never ground or obstacles.
    rig.Rising(0);
    rig.floorB->isTrigger = true;
    rig.ground->OnTriggerStay(*rig.floorB);
    EXPECT_FALSE(rig.player->isOnGround());
    rig.floorB->isTrigger = false;

    rig.Rising(0);
    rig.ground->ResetJumpCold();
    rig.ground->OnTriggerStay(*rig.floorA);
    EXPECT_FALSE(rig.player->isOnGround());
    rig.RunSeconds(0.05f);
    rig.ground->OnTriggerStay(*rig.floorA);
    EXPECT_FALSE(rig.player->isOnGround());
    rig.RunSeconds(0.07f); // past checkColdFull (0.1 s)
    rig.ground->OnTriggerStay(*rig.floorA);
    EXPECT_TRUE(rig.player->isOnGround());
    EXPECT_EQ(rig.player->rotateSpeed, 200);

    // A take-off forgets the floor and switches to the air rate.
    rig.ground->ResetJumpCold();
    EXPECT_FALSE(rig.player->isOnGround());
    EXPECT_TRUE(rig.ground->stayCollider.empty());
    EXPECT_EQ(rig.player->rotateSpeed, 100);
}

// Two touching floors keep the player grounded until it has left both.
TEST(PlayerSensors, TwoFloorsGroundUntilBothAreLeft) {
    SensorRig rig;
    rig.Rising(0);
    rig.ground->OnTriggerEnter(*rig.floorA);
    rig.ground->OnTriggerStay(*rig.floorA);
    rig.ground->OnTriggerStay(*rig.floorB);
    EXPECT_EQ(rig.ground->stayCollider.size(), 2u);
    rig.Rising(3); // leaving has no speed test
    rig.ground->OnTriggerExit(*rig.floorA);
    EXPECT_TRUE(rig.player->isOnGround());
    rig.ground->OnTriggerExit(*rig.floorA); // not in the list any more: nothing
    EXPECT_TRUE(rig.player->isOnGround());
    rig.ground->OnTriggerExit(*rig.floorB);
    EXPECT_FALSE(rig.player->isOnGround());
    EXPECT_EQ(rig.player->rotateSpeed, 100);
}

// The same with real physics: a bean straddling two floors walks off one and stays
// grounded, then off the other and falls.
TEST(PlayerSensors, WalkingOffTwoFloors) {
    PlayerRig rig(Box(1, {-1, -0.5f, 0}, {2, 1, 4}) + "," + Box(2, {1, -0.5f, 0}, {2, 1, 4}) + "," +
                  PlayerAt(3, {0, 0.02f, 0}));
    rig.RunSeconds(0.3f);
    ASSERT_TRUE(rig.player->isOnGround());
    EXPECT_EQ(rig.player->groundChecker->stayCollider.size(), 2u);
    rig.player->cameraHoriRotT->localEulerAngles({0, 90, 0});
    rig.Hold({0, 1}); // along +x
    ASSERT_TRUE(rig.RunUntil([&] { return rig.player->groundChecker->stayCollider.size() == 1; }, 1));
    EXPECT_TRUE(rig.player->isOnGround());
    EXPECT_LT(rig.Position().x, 2);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.player->isOnGround(); }, 1));
    EXPECT_GT(rig.Position().x, 2);
    EXPECT_TRUE(rig.RunUntil([&] { return rig.player->nowState == PlayerState::Falling; }, 1));
}

// The hooks change the state one frame after the clip's event, whatever the
// state is then: a take-off hook during a knock-back still gives the push.
TEST(PlayerAnimHooks, TakeOffDuringKnockBackStillPushes) {
    PlayerRig rig;
    rig.RunSeconds(0.3f);
    auto* hooks = rig.player->animController->GetComponent<PlayerAnimsController>();
    ASSERT_TRUE(hooks);
    rig.player->ChangeState(PlayerState::JumpStart);
    rig.player->Impacted({0, 0, 0}, 1);
    ASSERT_EQ(rig.player->nowState, PlayerState::Impact);
    hooks->JumpUp();
    EXPECT_EQ(rig.player->nowState, PlayerState::Impact);
    rig.engine.RunFrames(1);
    EXPECT_EQ(rig.player->nowState, PlayerState::Jumping);
    rig.RunSeconds(0.05f);
    EXPECT_GT(rig.player->thisRigd->velocity().y, 4);

    hooks->JumpFinish();
    rig.engine.RunFrames(1);
    EXPECT_EQ(rig.player->nowState, PlayerState::FallFinish);
    rig.engine.RunFrames(1);
    EXPECT_EQ(rig.player->nowState, PlayerState::Idle);

    rig.player->animController->SetBool("infinityJump", true);
    hooks->ResetInfinityJump();
    EXPECT_FALSE(rig.player->animController->GetBool("infinityJump"));
}
