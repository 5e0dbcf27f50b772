/*
 * Steps an engine whose late system creates an early one in the middle of a phase, and compares
 * the recorded calls with the expected order.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pea;

namespace {

// Shared by both systems and global, so it is cleared before each step that is checked.
std::vector<std::string> g_calls;

struct EarlySystem : EngineSystem {
    void FixedStep(float) override { g_calls.push_back("early.FixedStep"); }
    void EndFrame() override { g_calls.push_back("early.EndFrame"); }
    // Lower values run first, so this system goes ahead of LateSystem's 10.
    int Order() const override { return -10; }
};

// Makes EarlySystem, which sorts before it, from inside a phase.
struct LateSystem : EngineSystem {
    void FixedStep(float) override { g_calls.push_back("late.FixedStep"); }
    void EndFrame() override {
        g_calls.push_back("late.EndFrame");
        Engine::Current().System<EarlySystem>();
    }
    int Order() const override { return 10; }
};

} // namespace

TEST(SystemsTest, ASystemMadeDuringAPhaseJoinsAtTheNextPhaseWithoutRepeatingTheCurrentOne) {
    g_calls.clear();
    Engine engine;
    engine.System<LateSystem>();
    engine.Step(0.02f);
    // The new system sorts first but missed its turn in EndFrame. It must not run late, nor may
    // its insertion make LateSystem run twice.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.FixedStep", "late.EndFrame"}));
    ASSERT_NE(engine.FindSystem<EarlySystem>(), nullptr) << "it exists at once";
    g_calls.clear();
    engine.Step(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.FixedStep", "late.FixedStep", "early.EndFrame",
                                                 "late.EndFrame"}));
}
