#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace pea;
namespace fs = std::filesystem;

namespace {
struct PreferencesTest : ::testing::Test {
    fs::path dir;
    std::string path;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pea-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        path = (dir / "sub" / "prefs").string(); // the folder does not exist yet
    }
    void TearDown() override { fs::remove_all(dir); }
    int FilesBeside() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(fs::path(path).parent_path())) n += e.is_regular_file();
        return n;
    }
};
} // namespace

TEST_F(PreferencesTest, ValuesSurviveAReopenExactly) {
    const std::string odd("k\0ey with spaces\n%\t\xff", 19);
    {
        Preferences p(path);
        EXPECT_FALSE(p.HasKey("coinNum"));
        EXPECT_EQ(p.GetInt("coinNum", 7), 7);
        p.SetInt("coinNum", 120);
        p.SetInt("neg", -2147483647 - 1);
        p.SetString("lang", "中文");
        p.SetString(odd, odd);
        p.SetString("empty", "");
    }
    Preferences p(path);
    EXPECT_EQ(p.GetInt("coinNum"), 120);
    EXPECT_EQ(p.GetInt("neg"), -2147483647 - 1);
    EXPECT_EQ(p.GetString("lang"), "中文");
    EXPECT_EQ(p.GetString(odd), odd);
    EXPECT_TRUE(p.HasKey("empty"));
    EXPECT_EQ(p.GetString("empty", "x"), "");
    EXPECT_EQ(p.GetInt("lang", 3), 3); // a string read as an integer gives the default
    p.DeleteAll();
    EXPECT_FALSE(Preferences(path).HasKey("coinNum"));
}

TEST_F(PreferencesTest, CorruptFilesAreKeptAsideAndDefaultsApply) {
    const char* bad[] = {"", "garbage", "PEAPREFS 1\ni coinNum 12\n", "PEAPREFS 1\ni coinNum x\nend 1\n",
                         "PEAPREFS 1\ni coinNum 12\nend 2\n"};
    for (const char* text : bad) {
        fs::remove_all(dir);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
        LogCapture log;
        Preferences p(path);
        EXPECT_EQ(p.GetInt("coinNum", 0), 0) << text;
        EXPECT_EQ(log.ErrorCount(), 1) << text;
        EXPECT_FALSE(fs::exists(path)) << "moved aside";
        EXPECT_EQ(FilesBeside(), 1) << "the bad file is kept";
        p.SetInt("coinNum", 5);
        EXPECT_EQ(Preferences(path).GetInt("coinNum"), 5);
    }
}

TEST_F(PreferencesTest, AKillDuringWritesLeavesTheOldOrTheNewFile) {
    { Preferences(path).SetInt("n", 0); }
    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Preferences p(path);
            int n = p.GetInt("n");
            for (;;) {
                p.SetInt("n", ++n);
                p.SetString("pad", std::string(static_cast<size_t>(n % 5000), 'x'));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 2));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        LogCapture log;
        Preferences p(path);
        EXPECT_EQ(log.ErrorCount(), 0) << "round " << round;
        EXPECT_TRUE(p.HasKey("n"));
    }
}

TEST(PreferencesFormat, ParseRejectsWhatSerializeNeverWrites) {
    std::map<std::string, Preferences::Value> v{{"a b", 1}, {"s", std::string("x y%")}};
    std::string err;
    auto back = Preferences::Parse(Preferences::Serialize(v), err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(*back, v);
    EXPECT_FALSE(Preferences::Parse("PEAPREFS 1\ns k %G1\nend 1\n", err));
    EXPECT_NE(err.find("line 2"), std::string::npos);
}
