/*
 * Runs each claim rule against two components that claim the same static instance as they awake.
 * It checks who holds the place and whose object survives a frame, then that a third copy can
 * claim the place once it is empty.
 */
#include "engine/core/Singleton.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

struct Claimer : Component {
    PEA_COMPONENT(Claimer, Component)
    static inline Ref<Claimer> instance;
    static inline ClaimRule rule = ClaimRule::KeepFirst;
    bool claimed = false;
    void Awake() override { claimed = ClaimInstance(instance, this, rule); }
};
PEA_REGISTER(Claimer) {}

// The expected outcome for a rule. Being refused the place need not cost an object its life: under
// KeepFirstAlive both survive.
struct Case {
    ClaimRule rule;
    bool secondIsInstance;
    bool firstAlive;
    bool secondAlive;
};

struct SingletonTest : ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(SingletonTest, ASecondCopyIsSettledByTheRule) {
    Engine engine;
    // The static members outlive each test's engine, so they are reset before any Claimer awakes.
    Claimer::instance = nullptr;
    Claimer::rule = GetParam().rule;
    auto* first = GameObject::Create("first")->AddComponent<Claimer>();
    auto* second = GameObject::Create("second")->AddComponent<Claimer>();
    Ref<GameObject> firstObject(first->gameObject()), secondObject(second->gameObject());
    EXPECT_TRUE(first->claimed);
    EXPECT_EQ(second->claimed, GetParam().secondIsInstance);
    // Which objects survive is checked only after a frame has run, while the claims are settled at
    // creation.
    engine.RunFrames(1);
    EXPECT_EQ(static_cast<bool>(firstObject), GetParam().firstAlive);
    EXPECT_EQ(static_cast<bool>(secondObject), GetParam().secondAlive);
    Claimer* expected = GetParam().secondIsInstance ? second : first;
    EXPECT_EQ(Claimer::instance.get(),
              GetParam().firstAlive || GetParam().secondIsInstance ? expected : nullptr);

    // Once the instance's object is gone, the next copy claims the place whatever the rule.
    if (Claimer::instance) DestroyImmediate(Claimer::instance->gameObject());
    auto* third = GameObject::Create("third")->AddComponent<Claimer>();
    EXPECT_TRUE(third->claimed);
    EXPECT_EQ(Claimer::instance.get(), third);
}

INSTANTIATE_TEST_SUITE_P(Rules, SingletonTest,
                         ::testing::Values(Case{ClaimRule::KeepFirst, false, true, false},
                                           Case{ClaimRule::NewestWins, true, false, true},
                                           Case{ClaimRule::KeepFirstAlive, false, true, true}));
