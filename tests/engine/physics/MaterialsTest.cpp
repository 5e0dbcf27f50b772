/*
 * Measures how the friction and bounciness of two touching colliders act together, by letting
 * bodies slide, ride and bounce and comparing the distances and speeds with simple formulas.
 * SetMaterial writes the values onto a collider before the world is stepped, and each case then
 * runs in objects of its own, which go when the active scene is destroyed at its end.
 */
#include "PhysicsFixture.h"

#include <cmath>

using namespace pea;
using namespace pea::test;

namespace {

// Bounciness defaults to 0 with the Average rule, so callers that care only about friction can
// leave both out.
void SetMaterial(Collider* c, float friction, PhysicMaterialCombine frictionCombine, float bounciness = 0,
                 PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average) {
    c->friction = friction;
    c->frictionCombine = frictionCombine;
    c->bounciness = bounciness;
    c->bounceCombine = bounceCombine;
}

} // namespace

// A moving floor that carries its riders by moving them itself must not also drag
// them by friction, or a rider travels the platform's way twice over.
TEST_F(PhysicsTest, ARiderOnAFrictionlessKinematicPlatformMovesExactlyThePlatformsDisplacement) {
    using C = PhysicMaterialCombine;
    struct Case {
        const char* name;
        float friction;
        C combine;
        bool carriedByFriction;
    } cases[] = {
        {"frictionless, Minimum", 0, C::Minimum, false},
        {"frictionless, Multiply", 0, C::Multiply, false},
        {"default material", 0.6f, C::Average, true},
    };
    for (auto& c : cases) {
        Floor();
        // The platform's top is at 0.25 + 0.25 = 0.5, so the rider, a box of 1 m centred at y = 1,
        // starts just resting on it.
        Rigidbody* platform = DynamicBox("platform", {0, 0.25f, 0}, {4, 0.5f, 4});
        platform->isKinematic = true;
        SetMaterial(platform->GetComponent<BoxCollider>(), c.friction, c.combine);
        Rigidbody* rider = DynamicBox("rider", {0, 1, 0});
        rider->freezeRotation(true);
        Steps(30); // settle
        Vector3 riderStart = rider->position(), platformStart = platform->position();
        // The game's carry: each step the rider is moved by the platform's step, as a moving floor does.
        const Vector3 step = Vector3(1, 0, 0.5f) * 0.02f;
        // Fifty steps of 0.02 m carry both by 1 m along x and 0.5 m along z.
        for (int i = 0; i < 50; ++i) {
            platform->MovePosition(platform->position() + step);
            rider->MovePosition(rider->position() + step);
            Steps(1);
        }
        Vector3 platformMoved = platform->position() - platformStart;
        Vector3 riderMoved = rider->position() - riderStart;
        ASSERT_NEAR(platformMoved.x, 1, 1e-4f) << c.name;
        if (c.carriedByFriction) {
            // The rider's own moves already account for 1 m; the rest is friction dragging it
            // along with the platform.
            EXPECT_GT(riderMoved.x, 1.3f) << c.name << ": friction adds the platform's motion on top";
        } else {
            EXPECT_NEAR(riderMoved.x, platformMoved.x, 2e-3f) << c.name;
            EXPECT_NEAR(riderMoved.z, platformMoved.z, 2e-3f) << c.name;
        }
        EXPECT_NEAR(riderMoved.y, 0, 0.02f) << c.name << ": stays on the platform";
        engine.DestroyScene(engine.ActiveScene());
    }
}

// If the two colliders name different rules, one rule decides for the pair, in rising order
// Average, Minimum, Multiply, Maximum. Multiply against Minimum therefore gives 0.5 * 0.6 = 0.3,
// not 0.5.
TEST_F(PhysicsTest, FrictionAndBouncinessCombineByTheStrongerRule) {
    using C = PhysicMaterialCombine;
    struct Case {
        const char* name;
        float floorFriction;
        C floorRule;
        float boxFriction;
        C boxRule;
        float friction; // expected for the pair
    } cases[] = {
        {"both default", 0.6f, C::Average, 0.6f, C::Average, 0.6f},
        {"average", 0.2f, C::Average, 0.6f, C::Average, 0.4f},
        {"minimum beats average", 0.f, C::Minimum, 0.6f, C::Average, 0.f},
        {"multiply beats minimum", 0.5f, C::Multiply, 0.6f, C::Minimum, 0.3f},
        {"maximum beats multiply", 0.8f, C::Maximum, 0.1f, C::Multiply, 0.8f},
    };
    // A box sliding at 4 m/s stops after v² / (2 µ g).
    for (auto& c : cases) {
        SetMaterial(Floor(), c.floorFriction, c.floorRule);
        Rigidbody* box = DynamicBox("box", {0, 0.5f, 0});
        box->freezeRotation(true);
        SetMaterial(box->GetComponent<BoxCollider>(), c.boxFriction, c.boxRule);
        Steps(20);
        box->velocity({4, 0, 0});
        float start = box->position().x;
        // At a friction of 0.3 the box would need 1.36 s to stop and gets 1.2 s, but by then it is
        // only about 4 cm short of the full 2.72 m, within the tolerance.
        Steps(60);
        float slid = box->position().x - start;
        // Without friction the formula would divide by zero; the box simply keeps its 4 m/s for
        // 1.2 s and covers 4.8 m.
        if (c.friction == 0) EXPECT_NEAR(slid, 4 * 60 * 0.02f, 0.05f) << c.name;
        else EXPECT_NEAR(slid, 16 / (2 * c.friction * 9.81f), 0.15f) << c.name;
        engine.DestroyScene(engine.ActiveScene());
    }

    struct Bounce {
        const char* name;
        float floor;
        C floorRule;
        float ball;
        float reboundShare; // of the impact speed
    } bounces[] = {
        {"no bounciness", 0, C::Average, 0, 0},
        {"average of 1 and 0", 1, C::Average, 0, 0.5f},
        {"maximum", 1, C::Maximum, 0, 1},
        {"minimum", 1, C::Minimum, 0, 0},
    };
    for (auto& b : bounces) {
        SetMaterial(Floor(), 0.6f, C::Average, b.floor, b.floorRule);
        GameObject* go = Object("ball", {0, 2, 0});
        go->AddComponent<SphereCollider>()->radius = 0.25f;
        // The ball keeps the Average rule, so the floor's rule decides whenever it is a stronger
        // one.
        SetMaterial(go->GetComponent<SphereCollider>(), 0.6f, C::Average, b.ball);
        auto* rb = go->AddComponent<Rigidbody>();
        float fastestUp = 0, impact = 0;
        for (int i = 0; i < 60; ++i) {
            // The falling speed is read before the step, as the step with the impact already turns
            // it round. The ball drops 1.75 m and lands after about 30 of the 60 steps, which
            // leaves time to see the rebound.
            impact = std::max(impact, -rb->velocity().y);
            Steps(1);
            fastestUp = std::max(fastestUp, rb->velocity().y);
        }
        EXPECT_NEAR(fastestUp, b.reboundShare * impact, 0.1f * impact + 0.05f) << b.name;
        engine.DestroyScene(engine.ActiveScene());
    }
}
