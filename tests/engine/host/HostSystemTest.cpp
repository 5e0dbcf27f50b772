#include "engine/host/HostSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/ScriptedHost.h"

#include <gtest/gtest.h>

#include <thread>

using namespace pea;

namespace {

// Shared by both components and all the tests here. The fixture clears it in SetUp, and the
// desktop test, which has no fixture, clears it itself.
std::vector<std::string> g_heard;

/// Takes two operations; notes the frame phase and thread it was called on.
struct HostTestReceiver : Component {
    PEA_COMPONENT(HostTestReceiver, Component)
    bool updated = false;
    // Starts as the id of no thread, so the comparison with the main thread can only hold once
    // Ping has run.
    std::thread::id thread;
    void Update() override { updated = true; }
    void Ping() {
        // The suffix tells the phases apart: a message handled before this component's first
        // Update leaves a bare "Ping".
        g_heard.push_back(std::string("Ping") + (updated ? " after Update" : ""));
        thread = std::this_thread::get_id();
    }
    void Say(const std::string& s) { g_heard.push_back("Say " + s); }
};
PEA_REGISTER(HostTestReceiver) {
    t.Operation("Ping", &HostTestReceiver::Ping);
    t.Operation("Say", &HostTestReceiver::Say);
    // A second name for the same member, so a message naming it leaves a Ping in g_heard too.
    t.Operation("RewardSuccess", &HostTestReceiver::Ping);
}

/// Has an operation too, but never registers with the host.
struct HostTestBystander : Component {
    PEA_COMPONENT(HostTestBystander, Component)
    void Ping() { g_heard.push_back("bystander"); }
};
PEA_REGISTER(HostTestBystander) { t.Operation("Ping", &HostTestBystander::Ping); }

struct HostSystemTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();
    HostTestReceiver* receiver = nullptr;
    void SetUp() override {
        g_heard.clear();
        HostSystem::Get().Attach(host);
        GameObject* go = GameObject::Create("Receiver");
        receiver = go->AddComponent<HostTestReceiver>();
        // Sits on the same object and has an operation of the same name, so calling by object name
        // alone would put "bystander" in the list.
        go->AddComponent<HostTestBystander>();
        HostSystem::Get().AddReceiver(receiver);
    }
};

TEST_F(HostSystemTest, MessagesFromAnyThreadArriveInOrderOnTheMainThreadBeforeUpdate) {
    std::thread sender([&] {
        host->Message("Receiver", "Ping");
        host->Message("Receiver", "Say", "hello");
    });
    // Joining first means both messages have been sent before the check, so an empty list shows
    // they are waiting and not merely late.
    sender.join();
    EXPECT_TRUE(g_heard.empty()); // nothing runs until the frame
    engine.RunFrames(1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Ping", "Say hello"}));
    EXPECT_EQ(receiver->thread, std::this_thread::get_id());
    host->Message("Receiver", "Ping");
    engine.RunFrames(1);
    EXPECT_EQ(g_heard.back(), "Ping after Update"); // the frame's Input phase, after the first frame's Update
}

TEST_F(HostSystemTest, AnythingButARegisteredReceiverAndOperationIsDroppedWithOneErrorLine) {
    GameObject::Create("Other")->AddComponent<HostTestBystander>(); // has the operation, never registered
    struct Case {
        const char* object;
        const char* operation;
    } cases[] = {
        {"Other", "Ping"},               // an object that is no receiver
        {"Nobody", "Ping"},              // no such object
        {"Receiver", "Destroy"},         // an operation the receiver's type never registered
        {"Receiver", "Update"},          // a hook is no operation
        {"Receiver\nfake line", "Ping"}, // host text cannot forge log lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object + std::string(" ") + c.operation);
        // A new capture for each case keeps the expected count at one error.
        LogCapture log;
        host->Message(c.object, c.operation);
        engine.RunFrames(1);
        // Must stop the test on failure, because the next line reads the first error.
        ASSERT_EQ(log.ErrorCount(), 1);
        EXPECT_EQ(log.errors()[0].find('\n'), std::string::npos);
        EXPECT_TRUE(g_heard.empty());
        // Matters for the "Destroy" case: the host must not reach engine functions through an
        // operation name.
        EXPECT_TRUE(receiver->gameObject()->activeSelf());
    }
    // The registered receiver alone takes the call, not its neighbour on the object.
    host->Message("Receiver", "Ping");
    // The frames run for the cases above have already called Update, hence the suffix expected
    // below.
    engine.RunFrames(1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Ping after Update"}));
}

TEST_F(HostSystemTest, ADestroyedReceiverIsForgottenAndAnswersOfTheWrongTypeReadAsDefaults) {
    // The host system still had this receiver registered, so the message must end in an error and
    // not in a call on a dead component.
    DestroyImmediate(receiver->gameObject());
    LogCapture log;
    host->Message("Receiver", "Ping");
    engine.RunFrames(1);
    EXPECT_EQ(log.ErrorCount(), 1);

    host->Answer("getAge", std::string("eighteen"));
    host->Answer("getChannel", std::string("oppo"));
    EXPECT_EQ(host->CallInt("getAge"), 0);
    EXPECT_EQ(host->CallBool("unscripted"), false);
    EXPECT_EQ(host->CallString("getChannel"), "oppo");
    // One error from the message, one from reading text as an int and one from the unscripted
    // method. The string answer has the right type and adds none.
    EXPECT_EQ(log.ErrorCount(), 3);
    // Calls are listed in the order they were made, including the one with no answer, not in the
    // order the answers were set.
    EXPECT_EQ(host->Methods(), (std::vector<std::string>{"getAge", "unscripted", "getChannel"}));
}

TEST(DesktopHostTest, AVideoCountsDownInRealTimeThenRewardsEvenWhilePaused) {
    Engine engine;
    g_heard.clear();
    DesktopHostSettings settings;
    settings.channel = "vivo";
    settings.receiver = "Receiver";
    settings.videoSeconds = 2.f;
    auto host = std::make_shared<DesktopHost>(settings);
    HostSystem::Get().Attach(host);
    GameObject* go = GameObject::Create("Receiver");
    go->AddComponent<HostTestReceiver>();
    go->AddComponent<HostTestBystander>();
    HostSystem::Get().AddReceiver(go->GetComponent<HostTestReceiver>());
    EXPECT_EQ(host->CallString("getChannel"), "vivo");
    EXPECT_EQ(host->CallInt("getAge"), 8);

    Time::timeScale(0); // the death dialog pauses the game while its video plays
    LogCapture log;
    host->Call("openVideo", {});
    EXPECT_TRUE(log.Contains("host: video playing, 2 s left"));
    // Unscaled time is neither stopped by the time scale nor cut to the 1/3 s limit, so this
    // counts as the full 0.5 s. After the next step 1.1 s have gone and the 0.9 s left is logged
    // as 1 s.
    engine.Step(0.5f);
    engine.Step(0.6f);
    EXPECT_TRUE(log.Contains("host: video 1 s left"));
    // 1.9 s of the 2 s have gone, so there must be no reward yet. The 0.2 s step below brings it
    // to 2.1 s.
    engine.Step(0.8f);
    EXPECT_FALSE(log.Contains("host: video watched"));
    EXPECT_TRUE(g_heard.empty());
    engine.Step(0.2f);
    EXPECT_TRUE(log.Contains("host: video watched"));
    EXPECT_EQ(g_heard.size(), 1u); // exactly one reward, delivered as a message
    // Five more seconds, long enough for a second reward if the countdown started again.
    for (int i = 0; i < 10; ++i) engine.Step(0.5f);
    EXPECT_EQ(g_heard.size(), 1u);

    EXPECT_FALSE(engine.quitRequested());
    host->Call("exit", {});
    EXPECT_TRUE(engine.quitRequested());
}

} // namespace
