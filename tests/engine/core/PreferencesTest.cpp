#include "engine/core/Preferences.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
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
        for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            n += e.is_regular_file() && e.path() != StoreLock::FileFor(path);
        return n;
    }
};
} // namespace

TEST_F(PreferencesTest, ValuesSurviveAReopenExactly) {
    const std::string odd("k\0ey with spaces\n%\t\xff", 19);
    {
        // The inner scope destroys this store before the next one opens, so the values below must
        // come from the file.
        Preferences p(path);
        EXPECT_FALSE(p.HasKey("coinNum"));
        EXPECT_EQ(p.GetInt("coinNum", 7), 7);
        p.SetInt("coinNum", 120);
        // Written as a subtraction because 2147483648 does not fit in an int; this is the lowest
        // int value.
        p.SetInt("neg", -2147483647 - 1);
        p.SetString("lang", "中文");
        // Spaces and newlines separate fields and entries in the file, so a key or value holding
        // them must be escaped to come back whole.
        p.SetString(odd, odd);
        p.SetString("empty", "");
    }
    Preferences p(path);
    EXPECT_EQ(p.GetInt("coinNum"), 120);
    EXPECT_EQ(p.GetInt("neg"), -2147483647 - 1);
    EXPECT_EQ(p.GetString("lang"), "中文");
    EXPECT_EQ(p.GetString(odd), odd);
    EXPECT_TRUE(p.HasKey("empty"));
    // A stored empty string is a value, not a missing key, so the default "x" must not be used.
    EXPECT_EQ(p.GetString("empty", "x"), "");
    EXPECT_EQ(p.GetInt("lang", 3), 3); // a string read as an integer gives the default
    p.DeleteAll();
    // A second store on the path sees the deletion while p is still open, so DeleteAll has already
    // reached the disk.
    EXPECT_FALSE(Preferences(path).HasKey("coinNum"));
}

TEST_F(PreferencesTest, CorruptFilesAreKeptAsideAndDefaultsApply) {
    // In order: an empty file, no header, no end line, a value that is not a number, and an end
    // line that counts 2 entries where there is 1. The end line is what exposes a file cut short.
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
        // The path is free again yet one file remains, so the bad file was renamed and not
        // deleted.
        EXPECT_EQ(FilesBeside(), 1) << "the bad file is kept";
        p.SetInt("coinNum", 5);
        EXPECT_EQ(Preferences(path).GetInt("coinNum"), 5);
    }
}

TEST_F(PreferencesTest, AKillDuringWritesLeavesTheOldOrTheNewFile) {
    { Preferences(path).SetInt("n", 0); }
    // The delay grows from 3 to 25 ms over the rounds, so the kill lands at different points of
    // the child's endless writing.
    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Preferences p(path);
            int n = p.GetInt("n");
            for (;;) {
                p.SetInt("n", ++n);
                // The changing length makes the file grow from save to save, so a partly written
                // one would not match its end line.
                p.SetString("pad", std::string(static_cast<size_t>(n % 5000), 'x'));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 2));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        LogCapture log;
        Preferences p(path);
        // A torn file would be reported as an error on opening, so a count of 0 means a whole file
        // was found.
        EXPECT_EQ(log.ErrorCount(), 0) << "round " << round;
        EXPECT_TRUE(p.HasKey("n"));
    }
}

TEST_F(PreferencesTest, WhatIsNotARegularReadableStoreIsLeftAloneAndTheGameRunsInMemory) {
    struct Case {
        const char* what;
        std::function<void()> make;
        fs::file_type type;
    } cases[] = {
        {"a folder", [&] { fs::create_directories(fs::path(path) / "inside"); }, fs::file_type::directory},
        {"a device", [&] { fs::create_symlink("/dev/null", path); }, fs::file_type::character},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, fs::file_type::fifo},
        {"a store too large to be ours",
         [&] { std::ofstream(path) << std::string(Preferences::kMaxFileBytes + 1, 'x'); },
         fs::file_type::regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(fs::path(path).parent_path());
        c.make();
        LogCapture log;
        {
            Preferences p(path);
            EXPECT_FALSE(p.saving());
            p.SetInt("coinNum", 5);
            p.SetString("lang", "en");
            EXPECT_EQ(p.GetInt("coinNum"), 5); // the run still has its settings
        }
        ASSERT_EQ(log.ErrorCount(), 1) << "said once";
        EXPECT_NE(log.errors()[0].find("kept in memory only"), std::string::npos) << log.errors()[0];
        EXPECT_EQ(fs::status(path).type(), c.type) << "untouched";
        int entries = 0;
        for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            entries += e.path() != fs::path(path) && e.path() != StoreLock::FileFor(path);
        EXPECT_EQ(entries, 0) << "nothing moved aside or written beside (but the lock)";
    }
}

TEST_F(PreferencesTest, ALinkAtATemporaryNameIsNeverWrittenThrough) {
    fs::create_directories(fs::path(path).parent_path());
    const fs::path victim = dir / "victim";
    std::ofstream(victim) << "keep me";
    // Names earlier versions used for their temporaries, and names like the ones used now.
    for (const char* suffix : {".tmp", ".XXXXXX", ".aaaaaa", ".tmp-XXXXXX", ".tmp-aaaaaa"})
        fs::create_symlink(victim, path + suffix);
    // Each of the twenty saves below needs a temporary. Following one of the planted links would
    // overwrite the victim's text.
    Preferences p(path);
    for (int i = 0; i < 20; ++i) p.SetInt("n", i);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    EXPECT_EQ(Preferences(path).GetInt("n"), 19);
}

TEST_F(PreferencesTest, TwoRunningCopiesNeverTearTheFileNorDropEachOthersKeys) {
    { Preferences(path).SetInt("shared", 0); }
    const int kWrites = 150;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            Preferences p(path, Preferences::Sharing::Shared);
            for (int i = 0; i < kWrites; ++i) {
                p.SetInt(std::string(1, char('a' + w)) + std::to_string(i), i);
                p.SetString("pad", std::string(static_cast<size_t>(i * 37 % 3000), char('a' + w)));
            }
            ::_exit(0);
        }
    }
    for (pid_t w : writers) {
        int status = 0;
        ::waitpid(w, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    LogCapture log;
    Preferences p(path);
    EXPECT_EQ(log.ErrorCount(), 0);
    int missing = 0;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kWrites; ++i)
            missing += p.GetInt(std::string(1, char('a' + w)) + std::to_string(i), -1) != i;
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(p.HasKey("shared"));
    EXPECT_EQ(FilesBeside(), 1) << "no temporaries left behind";
}

// Each copy writes the balance it holds, so a second process on the store would undo
// the first one's coins: it is refused until the first is gone, however it went.
TEST_F(PreferencesTest, ASecondProcessOnTheStoreIsLockedOutUntilTheFirstDies) {
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        Preferences p(path);
        p.SetInt("coinNum", 1000);
        char c = p.lockedOut() ? 'x' : 'y';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(hold[0], &c, 1); // until killed
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    for (auto sharing : {Preferences::Sharing::Exclusive, Preferences::Sharing::Shared}) {
        LogCapture log;
        Preferences second(path, sharing);
        EXPECT_TRUE(second.lockedOut());
        EXPECT_FALSE(second.HasKey("coinNum")) << "nothing is read";
        second.SetInt("coinNum", 1);
        EXPECT_FALSE(second.saving());
    }
    ::kill(owner, SIGKILL);
    int status = 0;
    ::waitpid(owner, &status, 0);
    Preferences after(path);
    EXPECT_FALSE(after.lockedOut());
    EXPECT_EQ(after.GetInt("coinNum"), 1000);
    // In one process the store is one copy of the game: a second handle shares the lock.
    Preferences reread(path);
    EXPECT_FALSE(reread.lockedOut());
    for (int fd : {ready[0], ready[1], hold[0], hold[1]}) ::close(fd);
}

TEST_F(PreferencesTest, ADeletedKeyStaysDeletedThroughLaterSavesARestartAndASecondCopysWrites) {
    using enum Preferences::Sharing;
    Preferences game(path, Shared);
    game.SetInt("coinNum", 5);
    game.SetInt("gone", 1);
    Preferences other(path, Shared); // a second copy, which read both keys
    other.SetInt("late", 1);         // written after the first copy read the store
    EXPECT_FALSE(game.HasKey("late"));
    game.DeleteKey("late"); // a key this copy has not seen is deleted on disk all the same

    game.HoldWrites(); // a deletion inside a frame, while the other copy saves
    game.DeleteKey("gone");
    EXPECT_FALSE(game.HasKey("gone"));
    other.SetInt("busy", 1);
    game.ReleaseWrites();

    other.SetInt("more", 2);   // the other copy saves other keys, with "gone" still in its memory
    game.SetInt("coinNum", 6); // and so does the first, reading the file back
    for (Preferences* p : {&game, &other}) {
        EXPECT_FALSE(p->HasKey("gone"));
        EXPECT_FALSE(p->HasKey("late"));
    }
    Preferences restarted(path, Shared);
    EXPECT_FALSE(restarted.HasKey("gone"));
    EXPECT_FALSE(restarted.HasKey("late"));
    EXPECT_EQ(restarted.GetInt("coinNum"), 6);
    EXPECT_EQ(restarted.GetInt("more"), 2);
    EXPECT_EQ(restarted.GetInt("busy"), 1);
}

TEST_F(PreferencesTest, ChangesHeldForAFrameAreWrittenOnceWhenItEnds) {
    Preferences p(path);
    // Between HoldWrites and ReleaseWrites changes stay in memory, so 500 of them cost a single
    // write.
    p.HoldWrites();
    for (int i = 0; i < 500; ++i) p.SetInt("k" + std::to_string(i), i);
    EXPECT_EQ(p.writeCount(), 0);
    EXPECT_FALSE(fs::exists(path));
    p.ReleaseWrites();
    EXPECT_EQ(p.writeCount(), 1);
    EXPECT_EQ(Preferences(path).GetInt("k499"), 499);
    p.SetInt("now", 1); // outside a frame, durable when the call returns
    EXPECT_EQ(p.writeCount(), 2);
    EXPECT_EQ(Preferences(path).GetInt("now"), 1);
    // The store has a ceiling: a change that would pass it is refused, the rest stays.
    LogCapture log;
    // The value alone is as large as the whole file may be, so with its key and the header it must
    // exceed the limit.
    p.SetString("big", std::string(Preferences::kMaxFileBytes, 'x'));
    EXPECT_FALSE(p.HasKey("big"));
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(Preferences(path).GetInt("k0", -1), 0);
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
