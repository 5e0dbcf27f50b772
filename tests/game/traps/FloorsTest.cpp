/*
 * Tests floors that carry, slow, drop or throw whoever stands on them. The platform and the belt
 * share a scheme: they take a Character on as a follower, turn its followMoveMode on and add their
 * velocity to its moveOffset, then undo both when it is removed. The tests therefore read the
 * offset as well as positions. Some put a player on the floor and let the triggers find it, while
 * others call AddFollowObj and RemoveFollowObj by hand to control the moment of boarding. Waits
 * are chosen to end in the middle of a phase, clear of its edges.
 */
#include "TrapFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/traps/AutoMoveFloor.h"
#include "game/traps/ConveyorBelt.h"
#include "game/traps/HideFloor.h"
#include "game/traps/JumpBed.h"
#include "game/traps/MoveFloorCheck.h"
#include "game/traps/SandCube.h"

using namespace pea;
using namespace pea::test;

namespace {

struct FloorsTest : TrapWorld {
    // The path must not be empty, as its first point is where the box is placed. moveTime is the
    // length of one leg and wait the rest at a point before the next leg starts.
    AutoMoveFloor* Platform(std::vector<Vector3> path, float moveTime, float wait) {
        GameObject* go = Box("Platform", path[0], {3, 0.4f, 3});
        go->SetActive(false);
        // The platform carries its riders itself, so its surface gives them no grip.
        auto* surface = go->GetComponent<BoxCollider>();
        surface->friction = 0;
        // Minimum lets the zero win over whatever friction the rider's collider has; an average
        // would leave some grip.
        surface->frictionCombine = PhysicMaterialCombine::Minimum;
        go->AddComponent<Rigidbody>()->isKinematic = true;
        auto* floor = go->AddComponent<AutoMoveFloor>();
        floor->targetPosList = std::move(path);
        floor->moveTime = moveTime;
        floor->targetWaitTime = wait;
        GameObject* check = Box("Check", {}, {2.8f, 0.6f, 2.8f}, true);
        check->layer(kTriggerLayer);
        check->transform()->SetParent(go->transform(), false);
        // 0.6 tall and centred 0.5 above the platform's middle, the trigger reaches from 0.2 to
        // 0.8, that is from the top face upwards.
        check->transform()->localPosition({0, 0.5f, 0});
        check->AddComponent<MoveFloorCheck>()->floor = floor;
        // Activated last, once the path, the times and the check's link to the floor are all set.
        go->SetActive(true);
        return floor;
    }
};

TEST_F(FloorsTest, APlatformRestsAtItsFirstPointUntilRiddenThenCarriesItsRiderByTheLegsVelocityOnly) {
    AutoMoveFloor* floor = Platform({{10, 1, 0}, {14, 1, 0}}, 1.f, 0.5f);
    Seconds(3);
    EXPECT_EQ(floor->transform()->position(), Vector3(10, 1, 0)); // nobody aboard: it waits for ever

    MakePlayer({10, 1.2f, 0});
    Seconds(0.3f);
    // ASSERT, because the carry checks below mean nothing if the trigger did not find the rider.
    ASSERT_EQ(floor->followCharacters.size(), 1u);
    EXPECT_TRUE(player->followMoveMode);
    EXPECT_EQ(player->moveOffset, Vector3(0)); // waiting: no carry yet
    Vector3 start = player->transform()->position();
    Seconds(0.5f); // the wait runs out and the leg starts
    // 0.8 s after boarding the 0.5 s wait is over and the leg is under way: 4 m in 1 s gives 4
    // m/s.
    EXPECT_NEAR(player->moveOffset.x, 4.f, 1e-4f);
    // 1.9 s after boarding: the leg ended at about 1.5 s and the next one is not due before 2 s,
    // so the platform is at rest.
    Seconds(1.1f);
    EXPECT_NEAR(floor->transform()->position().x, 14, 1e-4f);
    EXPECT_EQ(player->moveOffset, Vector3(0)); // waiting at the far end
    // The rider moved with the platform, not by friction on top of it.
    EXPECT_NEAR(player->transform()->position().x - start.x, 4.f, 0.1f);
}

TEST_F(FloorsTest, APlatformBackAtItsFirstPointRestsStillAndItsNextRideGoesOutAgain) {
    // The way home ends on the point a step or so before the leg's time is up; it must
    // still finish the leg, or it rests with the homeward velocity and hands that to the
    // next rider, carrying them backwards off the edge they boarded from.
    AutoMoveFloor* floor = Platform({{10, 1, 0}, {14, 1, 0}}, 2.5f, 0.6f);
    Character* c = GameObject::Create("rider")->AddComponent<Character>();
    floor->AddFollowObj(c);
    // Wait and leg take 3.1 s together, and the way home starts at about 3.7 s, so 3.3 s falls in
    // the rest at the far end.
    Seconds(3.3f); // out to the far end
    EXPECT_NEAR(floor->transform()->position().x, 14, 1e-3f);
    floor->RemoveFollowObj(c);
    // The rest of the wait and the 2.5 s leg home take about 3 s, leaving some 2 s in which an
    // empty platform must not set off again.
    Seconds(5);
    EXPECT_NEAR(floor->transform()->position().x, 10, 1e-3f);
    EXPECT_EQ(floor->moveFollowSpeed, Vector3(0));
    // The next leg must head for the second point; an index of 0 would send the platform to where
    // it already is.
    EXPECT_EQ(floor->targetIndex(), 1);

    c->moveOffset = Vector3(0);
    floor->AddFollowObj(c);
    EXPECT_EQ(c->moveOffset, Vector3(0));
    // After the 0.6 s wait, 0.4 s of travel at 1.6 m/s is about 0.64 m, hence the bound of 10.5.
    Seconds(1);
    EXPECT_NEAR(c->moveOffset.x, 4 / 2.5f, 1e-4f);
    EXPECT_GT(floor->transform()->position().x, 10.5f);
}

TEST_F(FloorsTest, RidersAreCountedOnceAndOffsetsAreAddedAndTakenBack) {
    AutoMoveFloor* floor = Platform({{10, 1, 0}, {14, 1, 0}}, 1.f, 0.5f);
    Character* c = GameObject::Create("rider")->AddComponent<Character>();
    c->moveOffset = Vector3(1, 0, 0);
    // No frame runs in this test, so the velocity set by hand stays as it is and the sums come out
    // exact.
    floor->moveFollowSpeed = Vector3(0, 0, 2); // mid-leg
    floor->AddFollowObj(c);
    EXPECT_EQ(c->moveOffset, Vector3(1, 0, 2));
    LogCapture log;
    floor->AddFollowObj(c);
    EXPECT_TRUE(log.Contains("添加错误"));
    floor->RemoveFollowObj(c);
    // One removal brings the offset back to what it was before boarding, which shows that the
    // refused second add did not put the velocity on twice.
    EXPECT_EQ(c->moveOffset, Vector3(1, 0, 0));
    EXPECT_FALSE(c->followMoveMode);
    floor->RemoveFollowObj(c);
    EXPECT_TRUE(log.Contains("移除错误"));
    // Removing someone who is not aboard must not subtract the velocity again.
    EXPECT_EQ(c->moveOffset, Vector3(1, 0, 0));
}

TEST_F(FloorsTest, APlatformWithoutAWaitTravelsButNeverHandsOnItsVelocity) {
    AutoMoveFloor* floor = Platform({{10, 1, 0}, {14, 1, 0}}, 1.f, 0.f);
    Character* c = GameObject::Create("rider")->AddComponent<Character>();
    floor->AddFollowObj(c);
    Seconds(0.5f);
    // At 4 m/s half a second covers about 2 m, so 11 is passed with room to spare while the
    // rider's offset stays zero.
    EXPECT_GT(floor->transform()->position().x, 11.f);
    EXPECT_EQ(c->moveOffset, Vector3(0));
}

TEST_F(FloorsTest, ABeltCarriesAlongZAndScrollsItsOwnMaterialCopy) {
    GameObject* go = Box("Belt", {0, 0.1f, 0}, {3, 0.2f, 6});
    go->SetActive(false);
    auto* shared = go->AddComponent<MeshRenderer>();
    auto look = std::make_shared<Material>();
    shared->sharedMaterial(look);
    auto* belt = go->AddComponent<ConveyorBelt>();
    belt->render = shared;
    belt->renderSpeed = 20;
    belt->followSpeedRatio = 0.1f;
    go->SetActive(true);
    go->transform()->eulerAngles({0, 90, 0}); // the carry ignores the belt's turn

    MakePlayer({0, 0.25f, 0});
    Seconds(0.5f);
    EXPECT_TRUE(player->followMoveMode);
    // 20 times the ratio of 0.1 gives 2, along the world's Z although the belt has been turned by
    // 90 degrees.
    EXPECT_EQ(player->moveOffset, Vector3(0, 0, 2));
    EXPECT_EQ(look->mainTextureOffset, Vector2(0, 0)); // the shared look is untouched
    EXPECT_NEAR(shared->material()->mainTextureOffset.y, belt->renderOffset, 1e-4f);
    belt->renderOffset = 99.9f;
    Seconds(0.05f);
    EXPECT_LT(belt->renderOffset, 1.f); // climbed past 100 once, then restarted

    belt->RemoveFollowObj(player);
    EXPECT_EQ(player->moveOffset, Vector3(0));
    EXPECT_FALSE(player->followMoveMode);
}

TEST_F(FloorsTest, AVanishingFloorWarnsTwiceVanishesAndComesBackAndItsRiderFalls) {
    GameObject* go = Box("Vanishing", {0, 2, 0}, {3, 0.4f, 3});
    go->SetActive(false);
    go->AddComponent<MeshRenderer>();
    auto* floor = go->AddComponent<HideFloor>();
    auto blue = std::make_shared<Material>(), yellow = std::make_shared<Material>(),
         red = std::make_shared<Material>();
    floor->blueMater = blue;
    floor->yellowMater = yellow;
    floor->redMater = red;
    floor->changeTime = 1;
    go->SetActive(true);
    MakePlayer({0, 2.2f, 0});
    Seconds(0.2f);
    // Landing on the floor is what sets it off, so the first warning colour is already there after
    // 0.2 s.
    EXPECT_EQ(floor->nowState(), HideFloorState::黄);
    EXPECT_EQ(floor->thisMesh->sharedMaterial(), yellow);
    // Each wait counts from the check before it, so the states are read at about 1.2, 2.2 and 7.2
    // s. The red floor is still solid; only the hidden one lets the player through.
    struct Step {
        float after;
        HideFloorState state;
        bool solid;
    } steps[] = {{1.0f, HideFloorState::红, true},
                 {1.0f, HideFloorState::隐藏, false},
                 {5.0f, HideFloorState::蓝, true}};
    for (const Step& s : steps) {
        Seconds(s.after);
        EXPECT_EQ(floor->nowState(), s.state);
        EXPECT_EQ(floor->thisCollider->enabled(), s.solid);
    }
    EXPECT_EQ(floor->thisMesh->sharedMaterial(), blue);
    EXPECT_LT(player->transform()->position().y, 1.5f); // it fell while the floor was gone
}

TEST_F(FloorsTest, SandSlowsThePlayerOnceForAllItsCollidersAndTwoSandsMultiply) {
    // The sands are 4 wide with centres at 0 and 3, so they cover -2 to 2 and 1 to 5 and overlap
    // from 1 to 2.
    for (float x : {0.f, 3.f}) {
        GameObject* sand = Box("Sand", {x, 0.5f, 0}, {4, 1, 4}, true);
        sand->layer(kTriggerLayer);
        sand->AddComponent<SandCube>()->speedDownRatio = 0.5f;
    }
    MakePlayer({-6, 0, 0});
    Seconds(0.1f);
    struct Place {
        float x;
        float ratio;
    } places[] = {{0, 0.5f}, {1.5f, 0.25f}, {3.5f, 0.5f}, {9, 1.f}, {1.5f, 0.25f}, {-6, 1.f}};
    // The places run through entering one sand, both at once, leaving one, and leaving both at
    // once. At 1.5 the ratio is 0.5 * 0.5 = 0.25, and outside it must be back at exactly 1, so
    // nothing may be left over from an earlier place.
    for (const Place& p : places) {
        player->thisRigd->position({p.x, 0.6f, 0});
        Seconds(0.1f);
        EXPECT_FLOAT_EQ(player->moveSpeedRatio, p.ratio) << "at x = " << p.x;
    }
}

TEST_F(FloorsTest, AFloorJumpBedStartsAJumpAndAStandingOneIsAPush) {
    GameObject* bed = Box("Bed", {0, 0.1f, 0}, {2, 0.2f, 2});
    auto* jb = bed->AddComponent<JumpBed>();
    jb->isFloor = true;
    MakePlayer({0, 0.5f, 0});
    Seconds(0.3f);
    // Either phase will do, as 0.3 s covers the drop onto the bed and the jump may be in its start
    // or already in the air.
    EXPECT_TRUE(player->nowState == PlayerState::JumpStart || player->nowState == PlayerState::Jumping)
        << EnumName(player->nowState);

    // Destroyed at once, so that the first player is not still on the bed when the second is made.
    DestroyImmediate(player->gameObject());
    jb->isFloor = false;
    jb->force = 600;
    MakePlayer({0, 0.3f, 0});
    // Keeps the highest upward speed seen, because gravity starts to wear the push down on the
    // very next step.
    float top = 0;
    for (int i = 0; i < 30; ++i) {
        engine.RunFrames(1);
        top = std::max(top, player->thisRigd->velocity().y);
    }
    EXPECT_GT(top, 5.f); // 600 N for one 0.02 s step on 1 kg
}

} // namespace
