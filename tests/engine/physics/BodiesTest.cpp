#include "PhysicsFixture.h"

#include <cmath>

using namespace pea;
using namespace pea::test;

namespace {

struct RestCase {
    const char* name;
    std::function<void(GameObject*)> addShape;
    float restingY; // of the object's origin on a floor whose top is at 0
};

} // namespace

TEST_F(PhysicsTest, DroppedBodiesComeToRestOnTheFloorAtTheirShapesHeight) {
    std::vector<RestCase> cases = {
        {"box",
         [](GameObject* go) {
             go->AddComponent<BoxCollider>()->size = {1, 1, 1};
         },
         0.5f},
        {"flat box",
         [](GameObject* go) {
             go->AddComponent<BoxCollider>()->size = {2, 0.2f, 2};
         },
         0.1f},
        {"sphere", [](GameObject* go) { go->AddComponent<SphereCollider>()->radius = 0.3f; }, 0.3f},
        {"capsule",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->radius = 0.4f;
             c->height = 1.8f;
         },
         0.9f},
        {"offset box",
         [](GameObject* go) {
             auto* b = go->AddComponent<BoxCollider>();
             b->center = {0, 0.5f, 0};
         },
         0.0f},
        {"scaled box",
         [](GameObject* go) {
             go->transform()->localScale({1, 3, 1});
             go->AddComponent<BoxCollider>();
         },
         1.5f},
    };
    Floor();
    std::vector<Rigidbody*> bodies;
    float x = -8;
    for (auto& c : cases) {
        GameObject* go = Object(c.name, {x, 2, 0});
        x += 3;
        c.addShape(go);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        bodies.push_back(rb);
    }
    Steps(150);
    for (size_t i = 0; i < cases.size(); ++i) {
        Vector3 p = bodies[i]->transform()->position();
        EXPECT_NEAR(p.y, cases[i].restingY, 0.02f) << cases[i].name;
        EXPECT_NEAR(bodies[i]->velocity().y, 0, 0.05f) << cases[i].name;
        EXPECT_NEAR(p.x, -8 + 3.f * i, 1e-3f) << cases[i].name << " drifted sideways";
    }
}

TEST_F(PhysicsTest, AddForceChangesVelocityByTheDocumentedAmountForOneStep) {
    struct Case {
        ForceMode mode;
        float expectedDeltaV; // for 10 units on a 2 kg body in a 0.02 s step
    } cases[] = {
        {ForceMode::Force, 10 * 0.02f / 2},
        {ForceMode::Acceleration, 10 * 0.02f},
        {ForceMode::Impulse, 10.f / 2},
        {ForceMode::VelocityChange, 10},
    };
    for (auto& c : cases) {
        Rigidbody* rb = DynamicBox("b", {0, 5, 0});
        rb->useGravity = false;
        rb->mass = 2;
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedDeltaV, 1e-4f) << EnumName(c.mode);
        // A force acts for one step only.
        Steps(3);
        EXPECT_NEAR(rb->velocity().x, c.expectedDeltaV, 1e-4f) << EnumName(c.mode);
        DestroyImmediate(rb->gameObject());
    }
}

TEST_F(PhysicsTest, KinematicBodyIgnoresForcesAndGravityFlagIsHonoured) {
    Rigidbody* kinematic = DynamicBox("k", {0, 5, 0});
    kinematic->isKinematic = true;
    Rigidbody* floating = DynamicBox("f", {3, 5, 0});
    floating->useGravity = false;
    Rigidbody* falling = DynamicBox("g", {6, 5, 0});
    Steps(1);
    kinematic->AddForce({0, 100, 0});
    kinematic->velocity({1, 0, 0});
    Steps(25); // half a second
    EXPECT_EQ(kinematic->transform()->position(), Vector3(0, 5, 0));
    EXPECT_NEAR(floating->transform()->position().y, 5, 1e-5f);
    // 26 steps of free fall, integrated velocity first: v = g·n·dt, drop = g·dt²·n(n+1)/2.
    const float g = 9.81f, dt = 0.02f, n = 26;
    EXPECT_NEAR(falling->velocity().y, -g * n * dt, 1e-3f);
    EXPECT_NEAR(falling->transform()->position().y, 5 - g * dt * dt * n * (n + 1) / 2, 1e-3f);
}

TEST_F(PhysicsTest, DragSlowsABodyAsDocumented) {
    Rigidbody* rb = DynamicBox("b", {0, 5, 0});
    rb->useGravity = false;
    rb->drag = 2;
    Steps(1);
    rb->velocity({10, 0, 0});
    Steps(10);
    EXPECT_NEAR(rb->velocity().x, 10 / std::pow(1 + 2 * 0.02f, 10.f), 0.02f);
}

TEST_F(PhysicsTest, KinematicPlatformMovedByMovePositionCarriesABoxStandingOnIt) {
    Rigidbody* platform = DynamicBox("platform", {0, 0, 0}, {4, 0.5f, 4});
    platform->isKinematic = true;
    Rigidbody* box = DynamicBox("box", {0, 0.75f, 0});
    Steps(30); // settle
    Vector3 boxStart = box->transform()->position();
    // One metre per second sideways and half a metre per second up, for one second.
    Vector3 p = platform->position();
    for (int i = 0; i < 50; ++i) {
        p += Vector3(1, 0.5f, 0) * 0.02f;
        platform->MovePosition(p);
        Steps(1);
    }
    EXPECT_NEAR(platform->transform()->position().x, 1, 1e-4f);
    EXPECT_NEAR(platform->transform()->position().y, 0.5f, 1e-4f);
    Vector3 moved = box->transform()->position() - boxStart;
    EXPECT_NEAR(moved.y, 0.5f, 0.03f) << "the box stays on the platform";
    EXPECT_GT(moved.x, 0.8f) << "friction carries the box along";
}

TEST_F(PhysicsTest, DynamicBodyMovedIntoAWallStopsAtTheWallKeepingItsVelocity) {
    Box("wall", {3, 1, 0}, {1, 2, 10}); // its face at x = 2.5
    Rigidbody* rb = DynamicBox("mover", {0, 1, 0});
    rb->useGravity = false;
    Steps(1);
    rb->velocity({0, 0, 0.5f});
    for (int i = 0; i < 40; ++i) {
        // Far too fast to stop by contacts alone: 0.25 m a step, straight through the wall.
        rb->MovePosition(rb->position() + Vector3(0.25f, 0, 0));
        Steps(1);
        ASSERT_LT(rb->transform()->position().x, 2.0f + 1e-3f) << "step " << i;
    }
    EXPECT_NEAR(rb->transform()->position().x, 2.0f, 0.01f);
    EXPECT_NEAR(rb->velocity().z, 0.5f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-3f);
}

// A kinematic wall blocks a MovePosition where it is in the step of the move: here it
// jumps into the way from far off in the very step the mover would pass it.
TEST_F(PhysicsTest, DynamicBodyMovedIntoAKinematicWallStopsWhereTheWallIsNow) {
    Rigidbody* wall = DynamicBox("wall", {40, 1, 0}, {1, 2, 10}); // its face at x = 2.5 once at x = 3
    wall->isKinematic = true;
    Rigidbody* passer = DynamicBox("passer-by", {40, 1, 20}); // a kinematic body far away: not in the way
    passer->isKinematic = true;
    Rigidbody* rb = DynamicBox("mover", {0, 1, 0});
    rb->useGravity = false;
    Steps(1);
    for (int i = 0; i < 20; ++i) {
        if (i == 7) wall->MovePosition({3, 1, 0}); // the mover reaches x = 2 in this step
        passer->MovePosition(passer->position() + Vector3(0, 0, 0.1f));
        rb->MovePosition(rb->position() + Vector3(0.25f, 0, 0));
        Steps(1);
        ASSERT_LT(rb->transform()->position().x, 2.0f + 1e-3f) << "step " << i;
    }
    EXPECT_NEAR(rb->transform()->position().x, 2.0f, 0.01f);
}

TEST_F(PhysicsTest, MovePositionSlidesAlongAWallItMeetsAtAnAngle) {
    Box("wall", {3, 1, 0}, {1, 2, 10});
    Rigidbody* rb = DynamicBox("mover", {0, 1, 0});
    rb->useGravity = false;
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(1);
    for (int i = 0; i < 20; ++i) {
        rb->MovePosition(rb->position() + Vector3(0.2f, 0, 0.1f));
        Steps(1);
    }
    Vector3 p = rb->transform()->position();
    EXPECT_LT(p.x, 2.0f + 1e-3f);
    EXPECT_NEAR(p.z, 2.0f, 0.05f) << "the sideways part of every move is kept";
}

TEST_F(PhysicsTest, SettingPositionTeleportsAndMovedTransformsMoveTheirColliders) {
    Floor();
    Rigidbody* rb = DynamicBox("b", {0, 0.5f, 0});
    Steps(5);
    rb->position({5, 3, 0});
    EXPECT_EQ(rb->transform()->position(), Vector3(5, 3, 0));
    Steps(1);
    EXPECT_NEAR(rb->transform()->position().x, 5, 1e-4f);

    // A static collider moved by its transform is where its transform says from the next step on.
    BoxCollider* block = Box("block", {0, 10, 0}, Vector3(1));
    Steps(1);
    block->transform()->position({0, 0.5f, 5});
    Rigidbody* dropped = DynamicBox("dropped", {0, 3, 5});
    Steps(100);
    EXPECT_NEAR(dropped->transform()->position().y, 1.5f, 0.02f) << "landed on the moved block";
}

TEST_F(PhysicsTest, AStaticColliderMovedUnderABodyMovesWithIt) {
    Floor();
    Rigidbody* body = DynamicBox("body", {0, 3, 0});
    body->useGravity = false;
    BoxCollider* plank = Box("plank", {3, 3, 0}, {4, 0.2f, 1});
    Steps(2);
    plank->transform()->SetParent(body->transform());
    EXPECT_EQ(plank->attachedRigidbody(), body);
    body->useGravity = true;
    Steps(100);
    // The plank now belongs to the body: it lands on the floor with it, still 3 m to the side.
    EXPECT_NEAR(plank->transform()->position().x - body->transform()->position().x, 3, 0.05f);
    EXPECT_LT(plank->transform()->position().y, 0.6f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody(), body);
}

TEST_F(PhysicsTest, FrozenAxesStayPut) {
    Floor();
    // A tall box with its centre of mass off the ground tips over unless its rotation is frozen.
    Rigidbody* frozen = DynamicBox("frozen", {0, 1.1f, 0}, {0.2f, 2, 0.2f});
    frozen->constraints = RigidbodyConstraints::FreezeRotation;
    Rigidbody* slider = DynamicBox("slider", {3, 5, 0});
    slider->constraints = RigidbodyConstraints::FreezePositionY;
    Steps(1);
    frozen->angularVelocity({0, 0, 3});
    frozen->AddForce({30, 0, 0}, ForceMode::Impulse);
    slider->velocity({1, 0, 0});
    Steps(50);
    EXPECT_LT(QuaternionAngle(frozen->transform()->rotation(), IdentityRotation()), 0.01f);
    EXPECT_NEAR(slider->transform()->position().y, 5, 1e-4f);
    EXPECT_GT(slider->transform()->position().x, 3.9f);
}

TEST_F(PhysicsTest, ALevelsWorthOfStaticsEntersAtOnceWhereItBelongs) {
    // Enough statics in one step for the bulk path, half of them stacked at one spot.
    for (int i = 0; i < 100; ++i) Box("tile", {2.f * (i % 10), -0.5f, 2.f * (i / 10)}, {2, 1, 2});
    for (int i = 0; i < 100; ++i) Box("stack", {-10, 0.5f, 0}, Vector3(1));
    Rigidbody* onTile = DynamicBox("onTile", {6, 2, 8});
    Rigidbody* onStack = DynamicBox("onStack", {-10, 3, 0});
    Steps(100);
    EXPECT_NEAR(onTile->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(onStack->transform()->position().y, 1.5f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-10, 10, 0}, {0, -1, 0}, hit, 20, Physics::AllLayers));
    EXPECT_EQ(hit.collider->name(), "onStack");
    ASSERT_TRUE(Physics::Raycast({13, 10, 13}, {0, -1, 0}, hit, 20, Physics::AllLayers));
    EXPECT_EQ(hit.collider->name(), "tile");
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
}

// A body that lands a little way into the floor is pushed out by position only:
// it never comes out with an upward speed, which would read as a bounce (the
// player's ground sensor ignores anything that still rises).
TEST_F(PhysicsTest, LandingNeverLeavesAnUpwardSpeed) {
    Floor();
    GameObject* go = Object("capsule", {0, 3, 0});
    auto* c = go->AddComponent<CapsuleCollider>();
    c->radius = 0.4f;
    c->height = 1.2f;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    rb->velocity({0, -6, 0});
    float maxUp = 0;
    bool landed = false;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        if (rb->velocity().y > -0.5f) landed = true;
        if (landed) maxUp = std::max(maxUp, rb->velocity().y);
    }
    ASSERT_TRUE(landed);
    EXPECT_LT(maxUp, 0.01f);
    EXPECT_NEAR(go->transform()->position().y, 0.6f, 0.02f);
}

// An object switched off and on again (a pooled blast) comes back as new: where its
// object is now, at rest, with the size its collider has now, whatever it kept while out.
TEST_F(PhysicsTest, ABodySwitchedOffAndOnComesBackFreshWhereItsObjectIs) {
    Floor();
    GameObject* ball = Object("ball", {0, 5, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    auto* rb = ball->AddComponent<Rigidbody>();
    Steps(40); // falling fast
    ASSERT_LT(rb->velocity().y, -5.f);
    for (int round = 0; round < 3; ++round) {
        ball->SetActive(false);
        Steps(2);
        ball->transform()->position({3.f * (round + 1), 4, 0});
        sphere->radius = 1.f + 0.5f * round;
        ball->SetActive(true);
        Steps(1);
        EXPECT_GT(rb->velocity().y, -0.5f) << "round " << round;
        Steps(150);
        EXPECT_NEAR(ball->transform()->position().x, 3.f * (round + 1), 0.05f) << "round " << round;
        EXPECT_NEAR(ball->transform()->position().y, sphere->radius, 0.05f) << "round " << round;
    }
}
