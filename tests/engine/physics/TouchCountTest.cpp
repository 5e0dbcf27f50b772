#include "engine/physics/TouchCount.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

using namespace pea;

// A visitor of several colliders is greeted by its first and seen off by its last;
// another visitor, or a collider counted twice, changes nothing of that.
TEST(TouchCountTest, EachVisitorEntersWithItsFirstColliderAndLeavesWithItsLast) {
    Engine engine;
    GameObject* player = GameObject::Create("player");
    GameObject* other = GameObject::Create("other");
    auto* body = player->AddComponent<BoxCollider>();
    auto* feet = player->AddComponent<BoxCollider>();
    auto* stranger = other->AddComponent<BoxCollider>();
    TouchCount count;
    EXPECT_TRUE(count.Enter(*player, *body));
    EXPECT_FALSE(count.Enter(*player, *feet));
    EXPECT_FALSE(count.Enter(*player, *feet)); // heard again: still one collider
    EXPECT_TRUE(count.Enter(*other, *stranger));
    EXPECT_EQ(count.size(), 2);
    EXPECT_FALSE(count.Exit(*player, *feet));
    EXPECT_TRUE(count.Contains(*player));
    EXPECT_TRUE(count.Exit(*player, *body));
    EXPECT_FALSE(count.Contains(*player));
    EXPECT_FALSE(count.Exit(*player, *body)); // never inside now: no second farewell
    EXPECT_TRUE(count.Contains(*other));
    count.Clear();
    EXPECT_EQ(count.size(), 0);
}
