#pragma once
// Shared pieces of the animation tests: a world with the test resources folder,
// and a component that records the clip events it receives.
#include "engine/core/Engine.h"
#include "engine/scene/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pea::animtest {

/// "<frame>:<operation>[=<argument>]" for every call an EventProbe took, across probes.
extern std::vector<std::string> g_calls;

/// Registers the operations clip events call in these tests.
class EventProbe : public Component {
    PEA_COMPONENT(EventProbe, Component)
    std::string tag; // prefixed to recorded calls when set
    int peaks = 0;
    int lastIndex = -1;
    bool destroyOwnerOnPeak = false;
    void Peak();
    void Say(const std::string& text);
    void Index(int i);
    void Record(const std::string& what);
};

struct AnimWorld : ::testing::Test {
    Engine engine;
    std::string savedRoot;
    void SetUp() override {
        g_calls.clear();
        savedRoot = Resources::Root();
        Resources::SetRoot(PEA_TEST_DATA "/anim/Resources");
    }
    void TearDown() override { Resources::SetRoot(savedRoot); }
    /// Frames of an exactly representable length, so event frames are certain.
    void Frames(int n, float seconds = 0.125f) {
        for (int i = 0; i < n; ++i) engine.Step(seconds);
    }
};

} // namespace pea::animtest
