#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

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
