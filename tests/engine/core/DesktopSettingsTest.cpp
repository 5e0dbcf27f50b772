// The desktop settings file: defaults, a round trip, and bad lines reported where they are.
#include "engine/core/DesktopSettings.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace pea;

namespace {

// The folder name joins the run's seed with the test's name, so two tests in one run never share
// files. `path` is built from `dir`, so `dir` must stay declared first. Neither is created on disk
// here; that is left to Write or Save.
struct DesktopSettingsTest : ::testing::Test {
    Engine engine;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("pea-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = (dir / "pea-party" / "settings.ini").string();
    // remove_all accepts a folder that was never made, so tests that write nothing can share this
    // teardown.
    void TearDown() override { std::filesystem::remove_all(dir); }
    // An ofstream does not create folders, so they are made first. The unnamed stream closes at
    // the end of its statement, which puts the text on disk before a test calls Load.
    void Write(const std::string& text) {
        std::filesystem::create_directories(dir / "pea-party");
        std::ofstream(path) << text;
    }
};

TEST_F(DesktopSettingsTest, AMissingFileGivesTheDefaultsWithoutComplaint) {
    std::vector<std::string> problems;
    DesktopSettings s = DesktopSettings::Load(path, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s, DesktopSettings{});
    EXPECT_EQ(s.controls.cameraSensitivity, 1);
    EXPECT_FALSE(s.controls.invertLook);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.vsync);
    EXPECT_EQ(s.windowWidth, 1280);
    EXPECT_EQ(s.antialiasing, 0); // the renderer chooses
    EXPECT_TRUE(s.pauseInSettings);
    EXPECT_EQ(s.controls.keys[Action::MoveUp], (std::vector<KeyCode>{KeyCode::W, KeyCode::UpArrow}));
}

TEST_F(DesktopSettingsTest, WhatIsSavedLoadsBackTheSame) {
    DesktopSettings s;
    s.controls.cameraSensitivity = 2.25f;
    s.controls.invertLook = true;
    s.controls.deadZone = 0.3f;
    s.fullscreen = true;
    s.vsync = false;
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.antialiasing = 4;
    s.pauseInSettings = false;
    s.controls.keys[Action::Jump] = {KeyCode::J, KeyCode::Space};
    s.controls.keys[Action::Settings] = {KeyCode::F1};
    s.controls.keys[Action::LookLeft] = {};
    ASSERT_TRUE(s.Save(path)); // makes the folder too
    std::vector<std::string> problems;
    EXPECT_EQ(DesktopSettings::Load(path, &problems), s);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(DesktopSettingsTest, SavingNeverWritesThroughALinkBesideTheFileAndLeavesNoTemporary) {
    namespace fs = std::filesystem;
    Write("fullscreen = false\n");
    fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "keep me";
    // The link sits where a temporary copy beside the settings file could go. A Save that opened
    // that name for writing would follow the link and overwrite victim.txt.
    fs::create_symlink(victim, path + ".tmp");
    DesktopSettings s;
    s.fullscreen = true;
    ASSERT_TRUE(s.Save(path));
    std::ifstream in(victim);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me");
    EXPECT_TRUE(DesktopSettings::Load(path).fullscreen);
    int entries = 0;
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
        (void)e;
        ++entries;
    }
    // victim.txt lies one folder higher, so it is not counted. A leftover temporary would make the
    // count 3.
    EXPECT_EQ(entries, 2) << "the settings file and the link, nothing else";
}

TEST_F(DesktopSettingsTest, BrokenAndUnknownLinesAreReportedWithFileAndLineAndKeepTheirDefaults) {
    Write("# my settings\n"
          "camera_sensitivity = 2\n"
          "invert_look = maybe\n"
          "\n"
          "dead_zone = 7\n"
          "window_width = 1024   # smaller\n"
          "colour = blue\n"
          "key.jump = J, Banana\n"
          "key.fly = F\n"
          "just some words\n"
          "key.move_up = I\n"
          "antialiasing = 3\n"
          "window_height = 4294968576\n"); // past an int: it must not wrap to 1280
    std::vector<std::string> problems;
    DesktopSettings s = DesktopSettings::Load(path, &problems);
    EXPECT_EQ(s.controls.cameraSensitivity, 2);
    EXPECT_EQ(s.windowWidth, 1024);
    EXPECT_EQ(s.controls.keys[Action::MoveUp], std::vector<KeyCode>{KeyCode::I});
    DesktopSettings defaults;
    EXPECT_EQ(s.controls.invertLook, defaults.controls.invertLook);
    EXPECT_EQ(s.controls.deadZone, defaults.controls.deadZone);
    EXPECT_EQ(s.antialiasing, defaults.antialiasing);
    EXPECT_EQ(s.windowHeight, defaults.windowHeight);
    EXPECT_EQ(s.controls.keys[Action::Jump], defaults.controls.keys[Action::Jump]);
    const std::vector<std::pair<int, std::string>> expected = {
        {3, "invert_look"}, {5, "dead_zone"},        {7, "colour"},        {8, "Banana"},
        {9, "fly"},         {10, "just some words"}, {12, "antialiasing"}, {13, "window_height"}};
    ASSERT_EQ(problems.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(problems[i].rfind(path + ":" + std::to_string(expected[i].first) + ": ", 0), 0u)
            << problems[i];
        EXPECT_NE(problems[i].find(expected[i].second), std::string::npos) << problems[i];
    }
}

// Not a regular file (a pipe would block the start for ever, a device never ends) or
// larger than settings can be: one line, and the defaults.
TEST_F(DesktopSettingsTest, WhatIsNotASettingsFileIsRefusedUnreadWithTheDefaults) {
    std::filesystem::create_directories(dir / "pea-party");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string big = (dir / "big.ini").string();
    std::ofstream(big) << std::string(DesktopSettings::kMaxFileBytes + 1, '#');
    for (const std::string& file : {path, std::string("/dev/zero"), big}) {
        std::vector<std::string> problems;
        EXPECT_EQ(DesktopSettings::Load(file, &problems), DesktopSettings{}) << file;
        ASSERT_EQ(problems.size(), 1u) << file;
        EXPECT_EQ(problems[0].rfind(file + ": ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find("the default settings are used"), std::string::npos) << problems[0];
    }
}

TEST_F(DesktopSettingsTest, TheDefaultPathIsUnderTheXdgConfigFolder) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const char* override = std::getenv("PEA_SETTINGS");
    if (override) GTEST_SKIP() << "PEA_SETTINGS is set";
    // This changes the whole process, so the old value is put back below. The check between them
    // is an EXPECT, which lets the restoring lines run even when it fails.
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(DesktopSettings::DefaultPath(), "/tmp/xdg-test/pea-party/settings.ini");
    if (saved.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

} // namespace
