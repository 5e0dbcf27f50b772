#include "engine/script/ScriptRecorder.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace pea;

// A window's frame may be shorter than reading a level; headless, a load always ends
// within the frame it ends in during the recording's playback. So while recording, the
// window's run waits for the load as headless does, or the recording's trace and its
// playback's part ways at the first level.
TEST(ScriptRecorderTest, WhileRecordingASceneFinishesLoadingWithinItsFrameAsHeadless) {
    EngineConfig config;
    config.headless = false; // the window's run, which polls its background loads
    Engine engine(config);
    auto polled = SceneManager::LoadSceneAsync("PeaMap2", LoadSceneMode::Additive);
    engine.RunFrames(1);
    ASSERT_FALSE(polled->isDone()) << "the level loaded within an empty frame: the test shows nothing";
    for (int i = 0; i < 10000 && !polled->isDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the worker reads on meanwhile
        engine.RunFrames(1);
    }
    ASSERT_TRUE(polled->isDone());
    SceneManager::UnloadSceneAsync("PeaMap2");
    engine.RunFrames(1);

    const std::string file =
        (std::filesystem::temp_directory_path() / ("pea-recorder-" + std::to_string(::getpid()) + ".txt"))
            .string();
    ASSERT_TRUE(engine.System<ScriptRecorder>().Open(file, nullptr));
    auto waited = SceneManager::LoadSceneAsync("PeaMap2", LoadSceneMode::Additive);
    engine.RunFrames(1);
    EXPECT_TRUE(waited->isDone());
    EXPECT_NE(engine.FindScene("PeaMap2"), nullptr);
    std::filesystem::remove(file);
}
