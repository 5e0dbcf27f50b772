// The log: what it prints, and how it folds a line that keeps coming.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace pea;

// A line that comes every frame (an object looked for and missing) is printed once and
// counted; the count depends on the lines alone, so two runs print the same.
TEST(Log, ALineRepeatedStraightAfterItselfIsPrintedOnceAndCounted) {
    const auto file = std::filesystem::temp_directory_path() / ("pea-log-fold-" + std::to_string(::getpid()));
    std::filesystem::remove(file);
    Log::SetStderr(false);
    ASSERT_TRUE(Log::SetFile(file.string()));
    LogCapture log;
    for (int i = 0; i < 5; ++i) Log::Error("找不到玩家");
    Log::Info("loaded");
    Log::Info("loaded");
    Log::Error("loaded"); // another level is another line
    Log::Info("once");
    Log::Info("once");
    Log::Flush();
    Log::SetFile("");
    Log::SetStderr(true);
    EXPECT_EQ(log.ErrorCount(), 6) << "the sinks see every line";
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "[error] 找不到玩家\n[error] ... repeated 4 times\n[info] loaded\n[info] ... repeated 1 time\n"
              "[error] loaded\n[info] once\n[info] ... repeated 1 time\n");
    std::filesystem::remove(file);
}
