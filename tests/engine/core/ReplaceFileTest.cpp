// Temporaries a copy of the game killed mid-save left beside the preference store or
// the desktop settings: the next open removes them, and nothing else.
#include "engine/core/ReplaceFile.h"
#include "engine/core/DesktopSettings.h"
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pea;
namespace fs = std::filesystem;

namespace {

// One way of opening a saved file that should also clear old temporaries. The saved text must be
// valid for that opener, since the tests expect it unchanged afterwards.
struct Opener {
    const char* name;
    const char* saved; // the saved file's text
    std::function<void(const std::string&)> open;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Opener& o, std::ostream* os) { *os << o.name; }

// Runs each test once per Opener. The saved file is called "store", so its temporaries are
// "store.tmp-" followed by six letters or digits.
struct StaleTemporaries : ::testing::TestWithParam<Opener> {
    fs::path dir =
        fs::temp_directory_path() / ("pea-stale-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::string path = (dir / "store").string();
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The age is set after the text is written, because writing would set the modification time
    // back to now.
    std::string Put(const std::string& name, const char* text, int ageSeconds) {
        std::string file = (dir / name).string();
        std::ofstream(file) << text;
        Age(file, ageSeconds);
        return file;
    }
    // Moves both the access and the modification time into the past. AT_SYMLINK_NOFOLLOW makes it
    // age a link itself and not the file it points to.
    static void Age(const std::string& file, int seconds) {
        struct timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= seconds;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// A second copy of the game in the middle of a save: it holds its temporary locked.
struct LiveWriter {
    pid_t pid = -1;
    int go[2] = {-1, -1};
    // Returns only after the child has reported on its lock, so a test can open the store at once
    // without racing it. A pid of -1 means the setup failed.
    explicit LiveWriter(const std::string& file) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            // The lock is taken in the child through its own open file, so it conflicts with a
            // lock tried by the test process. It lasts until the child exits.
            int fd = ::open(file.c_str(), O_RDWR);
            char c = ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(go[0], &c, 1); // until the test is done looking
            ::_exit(0);
        }
        char c = 0;
        if (::read(ready[0], &c, 1) != 1 || c != 'y') pid = -1;
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // The byte ends the child's blocking read, so this must come before waitpid or both processes
    // would wait for ever.
    ~LiveWriter() {
        (void)!::write(go[1], "x", 1);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        ::close(go[0]);
        ::close(go[1]);
    }
};

} // namespace

TEST_P(StaleTemporaries, OnlyALeftoverNobodyHoldsIsRemovedAtOpen) {
    const Opener& opener = GetParam();
    // Well past the limit, so a file of this age that survives does so for some other reason.
    const int old = kStaleTemporarySeconds + 30;
    Put("store", opener.saved, old);
    Put("victim", "keep me", old);
    // The one file that meets every condition for removal: a matching name, a regular file, old
    // enough and locked by nobody.
    const std::string leftover = Put("store.tmp-Ab3xZ9", "half a sa", old);
    const std::string fresh = Put("store.tmp-Fresh1", "being written", 5); // created, not yet locked
    const std::string held = Put("store.tmp-Held42", "being written slowly", old);
    fs::create_symlink(dir / "victim", dir / "store.tmp-Link01");
    // Without this the link could survive merely for being young, and the test would prove nothing
    // about links.
    Age((dir / "store.tmp-Link01").string(), old);
    ::mkfifo((dir / "store.tmp-Pipe01").c_str(), 0600);
    // Not names a save makes: a player's copy, another file's temporary, odd lengths.
    for (const char* other : {"store.backup", "other.tmp-Ab3xZ9", "store.tmp-Ab3xZ", "store.tmp-Ab3xZ99",
                              "store.tmp-Ab-xZ9", "store.XXXXXX"})
        Put(other, "not ours", old);

    // Must come before the open below, since the lock is all that sets this old file apart from
    // the leftover.
    LiveWriter writer(held);
    ASSERT_GT(writer.pid, 0) << "the second copy could not lock its temporary";
    opener.open(path);

    EXPECT_FALSE(fs::exists(leftover)) << "the leftover of a killed save";
    EXPECT_EQ(Read(path), opener.saved) << "the saved file itself is never touched";
    EXPECT_TRUE(fs::exists(fresh)) << "too young to be taken for a leftover";
    EXPECT_EQ(Read(held), "being written slowly") << "a live writer's";
    EXPECT_TRUE(fs::is_symlink(dir / "store.tmp-Link01"));
    EXPECT_EQ(Read(dir / "victim"), "keep me");
    // Opening a pipe in the ordinary way to read it blocks until a writer appears, so a cleanup
    // that did so could hang here.
    EXPECT_TRUE(fs::is_fifo(dir / "store.tmp-Pipe01"));
    for (const char* other : {"store.backup", "other.tmp-Ab3xZ9", "store.tmp-Ab3xZ", "store.tmp-Ab3xZ99",
                              "store.tmp-Ab-xZ9", "store.XXXXXX"})
        EXPECT_EQ(Read(dir / other), "not ours") << other;
}

// A save cleans up after itself; a leftover goes at the first open after it is a minute old.
TEST_P(StaleTemporaries, ASaveLeavesNothingBesideAndAnAbandonedOneGoesOnceOld) {
    const Opener& opener = GetParam();
    Put("store", opener.saved, 0);
    const char* step = nullptr;
    // Saves the same text again, so only the extra files in the folder can tell whether the save
    // cleaned up.
    ASSERT_TRUE(ReplaceFile(path, opener.saved, step));
    int beside = 0;
    for (auto& e : fs::directory_iterator(dir)) beside += e.path() != fs::path(path);
    EXPECT_EQ(beside, 0);
    const std::string leftover = Put("store.tmp-Killed", "half", 5);
    opener.open(path);
    EXPECT_TRUE(fs::exists(leftover)) << "younger than a minute";
    // The same file is kept at 5 seconds and removed one second past the limit, so age alone
    // decides here.
    Age(leftover, kStaleTemporarySeconds + 1);
    opener.open(path);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(Read(path), opener.saved);
}

// The last argument names each run after its opener. GoogleTest accepts only letters, digits and
// underscores there, so a new opener's name must keep to them.
INSTANTIATE_TEST_SUITE_P(Openers, StaleTemporaries,
                         ::testing::Values(Opener{"Preferences", "PEAPREFS 1\ni coinNum 120\nend 1\n",
                                                  [](const std::string& p) { Preferences prefs(p); }},
                                           Opener{"DesktopSettings", "fullscreen = true\n",
                                                  [](const std::string& p) { DesktopSettings::Load(p); }}),
                         [](const auto& test) { return std::string(test.param.name); });
