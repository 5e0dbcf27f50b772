#include "game/host/RewardNode.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"
#include "game/host/Constant.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace pea;

namespace {

namespace fs = std::filesystem;

struct RewardNodeTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();
    Constant* bridge = GameObject::Create("Constant")->AddComponent<Constant>();
    RewardNode* node = GameObject::Create("SDKNode")->AddComponent<RewardNode>();
    // The bridge must be out of test mode with a host attached, or openVideo and pay would run
    // their actions at once instead of waiting for a message.
    void SetUp() override {
        HostSystem::Get().Attach(host);
        bridge->isTest = false;
        engine.RunFrames(1);
    }
    // Runs one frame after posting, so the effects of the message can be checked as soon as this
    // returns.
    void Send(const std::string& op, const std::string& arg = {}) {
        host->Message("SDKNode", op, arg);
        engine.RunFrames(1);
    }
};

// There is one slot for the video action. The second request overwrites the first, so 'a' never
// runs, and a success does not empty the slot, so a second success runs 'b' again.
TEST_F(RewardNodeTest, OnlyTheNewestVideoActionRunsAndItRunsOnEverySuccess) {
    std::vector<char> ran;
    LogCapture log;
    bridge->openVideo([&] { ran.push_back('a'); });
    bridge->openVideo([&] { ran.push_back('b'); });
    EXPECT_TRUE(ran.empty()); // the game plays on until the host answers
    EXPECT_EQ(host->Methods(), (std::vector<std::string>{"openVideo", "openVideo"}));
    Send("RewardSuccess");
    EXPECT_EQ(ran, (std::vector<char>{'b'}));
    Send("RewardSuccess");
    EXPECT_EQ(ran, (std::vector<char>{'b', 'b'}));
    EXPECT_EQ(log.Count("openVideo"), 2);
    EXPECT_EQ(log.Count("RewardSuccess"), 2);
}

TEST_F(RewardNodeTest, PurchasesHoldTheirOwnActionApartFromVideos) {
    int paid = 0, rewarded = 0;
    LogCapture log;
    bridge->openVideo([&] { ++rewarded; });
    bridge->pay(0, [&] { ++paid; });
    ASSERT_EQ(host->calls.size(), 2u);
    EXPECT_EQ(host->calls[1], (ScriptedHost::CallRecord{"pay", {0}}));
    // Both actions are pending here; buySuccess must run the purchase and leave the video reward
    // untouched.
    Send("buySuccess");
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(rewarded, 0);
    EXPECT_TRUE(log.Contains("pay0"));
    EXPECT_TRUE(log.Contains("buySuccess"));
}

// No frame is run in this test, so the actions can only have run inside the calls themselves, in
// the order of the requests.
TEST_F(RewardNodeTest, WithoutAReachableHostRequestsSucceedInsideTheCall) {
    for (bool testMode : {true, false}) {
        SCOPED_TRACE(testMode ? "test mode" : "no host");
        bridge->isTest = testMode;
        // The detach comes in the second round, so the first round shows test mode bypassing a
        // host that is still attached.
        if (!testMode) HostSystem::Get().Detach();
        host->calls.clear();
        std::vector<int> ran;
        bridge->openVideo([&] { ran.push_back(1); });
        bridge->openVideo([&] { ran.push_back(2); });
        bridge->pay(5, [&] { ran.push_back(3); });
        bridge->openVideo(nullptr); // an empty action replaces the last one and runs nothing
        EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(host->calls.empty());
    }
}

TEST_F(RewardNodeTest, BudanStoresAFlagUnderAKeyMadeOfTheArgumentAndNothingElse) {
    const fs::path dir = fs::temp_directory_path() / ("pea-budan-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "nest");
    const std::string prefs = (dir / "nest" / "prefs").string();
    {
        EngineConfig config;
        config.prefsPath = prefs;
        Engine withFile(config);
        HostSystem::Get().Attach(host);
        GameObject::Create("SDKNode")->AddComponent<RewardNode>();
        withFile.RunFrames(1);
        LogCapture log;
        for (const char* arg : {"7", "../evil", "/tmp/x\n;rm -rf ~", ""}) {
            host->Message("SDKNode", "budan", arg);
            withFile.RunFrames(1);
            EXPECT_TRUE(log.Contains(std::string("budan") + arg));
        }
        EXPECT_EQ(log.ErrorCount(), 0);
    }
    Preferences reread(prefs);
    for (const char* key : {"budan7", "budan../evil", "budan/tmp/x\n;rm -rf ~", "budan"})
        EXPECT_EQ(reread.GetInt(key), 1) << key;
    // Nothing but the store itself (and its lock) was written.
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(dir))
        files.push_back(fs::relative(e.path(), dir).string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"nest", "nest/prefs", "nest/prefs.lock"}));
    fs::remove_all(dir);
}

TEST_F(RewardNodeTest, AFloodOfBudanNoticesCostsOneWritePerFrameAndLongTextIsRefused) {
    const fs::path dir = fs::temp_directory_path() / ("pea-budan-flood-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    EngineConfig config;
    config.prefsPath = (dir / "prefs").string();
    {
        Engine withFile(config);
        HostSystem::Get().Attach(host);
        GameObject::Create("SDKNode")->AddComponent<RewardNode>();
        withFile.RunFrames(1);
        Preferences& prefs = withFile.prefs();
        LogCapture log;
        // Each argument is a thousand letters plus a number. All 2000 must be refused with one
        // error each, and none may cause a write.
        for (int i = 0; i < 2000; ++i)
            host->Message("SDKNode", "budan", std::string(1000, 'x') + std::to_string(i));
        withFile.RunFrames(1);
        EXPECT_EQ(log.ErrorCount(), 2000);
        EXPECT_EQ(prefs.writeCount(), 0) << "nothing of the long texts is stored";
        for (int i = 0; i < 2000; ++i) host->Message("SDKNode", "budan", std::to_string(i));
        withFile.RunFrames(1);
        EXPECT_EQ(prefs.writeCount(), 1) << "one write for the frame's 2000 notices";
    }
    Preferences reread(config.prefsPath);
    EXPECT_EQ(reread.GetInt("budan0"), 1);
    EXPECT_EQ(reread.GetInt("budan1999"), 1);
    // That allows 20 bytes for each of the 2000 entries; the longest key, such as budan1999, takes
    // 9.
    EXPECT_LE(fs::file_size(config.prefsPath), 40000u);
    fs::remove_all(dir);
}

TEST_F(RewardNodeTest, AProductTextAtTheCapIsStoredAndLoggedWholeAndOneByteMoreIsRefused) {
    // 64 bytes, the last three of them one character; then one byte more.
    const std::string atCap = std::string(61, '7') + "豆";
    const std::string overCap = std::string(62, '7') + "豆";
    ASSERT_EQ(atCap.size(), 64u);
    ASSERT_EQ(overCap.size(), 65u);
    struct Case {
        const std::string& text;
        bool stored;
    };
    for (const Case& c : {Case{atCap, true}, Case{overCap, false}}) {
        SCOPED_TRACE(std::to_string(c.text.size()) + " bytes");
        LogCapture log;
        Send("budan", c.text);
        EXPECT_EQ(PlayerPrefs::HasKey("budan" + c.text), c.stored);
        EXPECT_EQ(PlayerPrefs::GetInt("budan" + c.text), c.stored ? 1 : 0);
        if (!c.stored) {
            EXPECT_FALSE(PlayerPrefs::HasKey("budan" + c.text.substr(0, 64))) << "stored cut short";
            EXPECT_TRUE(log.Contains("refused a product text of 65 bytes (at most 64)"));
        }
        // The log names exactly what was stored, or refuses with the size.
        int logged = 0;
        for (const auto& line : log.lines())
            logged += line.level == LogLevel::Info && line.text == "budan" + c.text;
        EXPECT_EQ(logged, c.stored ? 1 : 0);
        EXPECT_EQ(log.ErrorCount(), c.stored ? 0 : 1);
    }
}

// The receiver lives in the persistent scene and the bridge does not. With the bridge gone, each
// message gives one error and no action runs; a new bridge is picked up without touching the
// receiver.
TEST_F(RewardNodeTest, TheReceiverSurvivesSceneChangesAndAnswersWithoutABridgeAreRefused) {
    EXPECT_EQ(node->gameObject()->scene(), &engine.PersistentScene());
    engine.DestroyScene(engine.ActiveScene()); // the bridge's scene goes; the receiver stays
    engine.CreateScene("Next");
    EXPECT_TRUE(Ref<RewardNode>(node));
    LogCapture log;
    Send("RewardSuccess");
    Send("buySuccess");
    EXPECT_EQ(log.Count("RewardSuccess"), 2); // the message line and the error naming it
    EXPECT_EQ(log.ErrorCount(), 2);

    GameObject::Create("Constant")->AddComponent<Constant>()->isTest = false;
    int rewarded = 0;
    Constant::instance->openVideo([&] { ++rewarded; });
    Send("RewardSuccess");
    EXPECT_EQ(rewarded, 1);
}

// Constant::instance stays with the first bridge, yet the second component still starts and is not
// destroyed.
TEST_F(RewardNodeTest, ASecondBridgeNeverTakesOver) {
    LogCapture log;
    Constant* second = GameObject::Create("Constant2")->AddComponent<Constant>();
    engine.RunFrames(1);
    EXPECT_TRUE(log.Contains("Constant Start"));
    EXPECT_EQ(Constant::instance.get(), bridge);
    EXPECT_TRUE(Ref<Constant>(second));
}

TEST_F(RewardNodeTest, TheDeleteKeyErasesTheWholeStoreOnlyWithDevKeys) {
    PlayerPrefs::SetInt("coinNum", 900);
    PlayerPrefs::SetString("lang", "en");
    PlayerPrefs::SetInt("budan3", 1);
    engine.keyboard.Press(KeyCode::Delete);
    engine.RunFrames(1);
    EXPECT_TRUE(PlayerPrefs::HasKey("coinNum")); // without --dev the key does nothing
    // The key is let go for a frame so that the press with devKeys on counts as a new one.
    engine.keyboard.Release(KeyCode::Delete);
    engine.RunFrames(1);
    engine.devKeys = true;
    // Backspace must not pass for Delete, even with devKeys on.
    engine.keyboard.Press(KeyCode::Backspace);
    engine.RunFrames(1);
    EXPECT_TRUE(PlayerPrefs::HasKey("coinNum"));
    engine.keyboard.Press(KeyCode::Delete);
    engine.RunFrames(1);
    for (const char* key : {"coinNum", "lang", "budan3"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

} // namespace
