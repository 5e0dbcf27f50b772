#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pea;

// A floor switched off or removed under a resting body lets it fall, however long
// it has rested: just asleep, about to fall asleep in the very step of the change,
// or long awake.
TEST(StaticChangeTest, ABodyRestingOnAFloorThatGoesAwayFalls) {
    for (int restFrames : {30, 119, 120, 121, 122, 300}) {
        Engine engine;
        GameObject* floor = GameObject::Create("floor");
        floor->transform()->position({0, 2, 0});
        auto* box = floor->AddComponent<BoxCollider>();
        box->size = {3, 0.4f, 3};
        GameObject* ball = GameObject::Create("ball");
        ball->transform()->position({0, 2.7f, 0});
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        ball->AddComponent<Rigidbody>();
        engine.RunFrames(restFrames);
        box->enabled(false);
        engine.RunFrames(30);
        EXPECT_LT(ball->transform()->position().y, 2.f) << "after resting " << restFrames << " frames";
    }
}

// Static geometry is only looked at when something tells the world it changed:
// each way of taking the floor out from under a resting ball must be heard,
// however long the floor sat still before.
TEST(StaticChangeTest, AFloorThatChangesWithoutLeavingIsHeard) {
    struct Case {
        const char* name;
        std::function<void(GameObject* holder, BoxCollider* box)> change;
    };
    const Case cases[] = {
        {"its parent moves away",
         [](GameObject* holder, BoxCollider*) {
             holder->transform()->position({10, 0, 0});
         }},
        {"it moves to a layer that meets nothing",
         [](GameObject*, BoxCollider* box) { box->gameObject()->layer(11); }},
        {"it shrinks to a sliver beside the ball",
         [](GameObject*, BoxCollider* box) {
             box->size = {0.1f, 0.4f, 0.1f};
             box->center = {1.4f, 0, 0};
             box->ShapeChanged();
         }},
        {"its parent's scale takes it down to the ground",
         [](GameObject* holder, BoxCollider*) {
             holder->transform()->localScale({1, 0.01f, 1});
         }},
        {"it turns into a trigger",
         [](GameObject*, BoxCollider* box) {
             box->isTrigger = true;
             box->ShapeChanged();
         }},
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject* holder = GameObject::Create("holder");
        GameObject* floor = GameObject::Create("floor", holder->transform());
        floor->transform()->localPosition({0, 2, 0});
        auto* box = floor->AddComponent<BoxCollider>();
        box->size = {3, 0.4f, 3};
        GameObject* ball = GameObject::Create("ball");
        ball->transform()->position({0, 2.7f, 0});
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        ball->AddComponent<Rigidbody>();
        engine.RunFrames(150);
        ASSERT_NEAR(ball->transform()->position().y, 2.7f, 0.05f) << c.name;
        c.change(holder, box);
        engine.RunFrames(30);
        EXPECT_LT(ball->transform()->position().y, 2.f) << c.name;
    }
}
