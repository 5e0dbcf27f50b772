// Scene loads in the trace: read, held, woken, unloaded, each at its frame.
#include "engine/scene/SceneFixture.h"
#include "engine/scene/SceneManager.h"
#include "engine/script/Trace.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

struct TraceScenes : test::SceneFixture {
    // The trace is shared by the whole program, so it is closed here, where it also happens when a
    // failed ASSERT leaves the test early.
    ~TraceScenes() override { Trace::Close(); }
    static std::vector<std::string> SceneLines() {
        std::vector<std::string> out;
        for (const std::string& l : Trace::lines())
            if (l.find("\"scene.") != std::string::npos) out.push_back(l);
        return out;
    }
};

TEST_F(TraceScenes, HeldLoadIsLoadedFirstAndActivatedWhenAllowed) {
    Trace::OpenInMemory();
    ASSERT_TRUE(SceneManager::LoadScene("Start"));
    engine.RunFrames(1);
    auto op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    op->allowSceneActivation(false);
    engine.RunFrames(3);
    op->allowSceneActivation(true);
    engine.RunFrames(1);
    SceneManager::UnloadSceneAsync("Level");
    engine.RunFrames(1);
    // Start loads and wakes before the first frame, but the change of active scene is traced in
    // frame 1. Level is read in frame 2, held through frame 4, woken in frame 5 once allowed, and
    // unloaded in frame 6. It has no "scene.active" line because an additive load leaves Start
    // active.
    std::vector<std::string> want = {
        R"({"frame":0,"time":0.0,"event":"scene.loaded","scene":"Start"})",
        R"({"frame":0,"time":0.0,"event":"scene.activated","scene":"Start"})",
        R"({"frame":1,"time":0.01666666753590107,"event":"scene.active","scene":"Start"})",
        R"({"frame":2,"time":0.03333333507180214,"event":"scene.loaded","scene":"Level"})",
        R"({"frame":5,"time":0.08333333767950535,"event":"scene.activated","scene":"Level"})",
        R"({"frame":6,"time":0.10000000521540642,"event":"scene.unloaded","scene":"Level"})",
    };
    EXPECT_EQ(SceneLines(), want);
}

} // namespace
