/*
 * Checks how a Constant component behaves in three modes: test mode, no host attached, and a
 * scripted host attached. One table test runs the getters and compares the result, the log line,
 * the stored value and the calls the host recorded. The other runs the actions and compares the
 * log line, the host calls and the engine's quit flag. Both build a new component for each case
 * and mode, so a value stored in one run cannot reach the next. The mode has to be set before the
 * call, because it decides where the answer comes from.
 */
#include "game/host/Constant.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

enum class Mode { Test, Host, NoHost };
const char* ModeName(Mode m) { return m == Mode::Test ? "test mode" : m == Mode::Host ? "host" : "no host"; }

struct ConstantTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();
    Constant* bridge = GameObject::Create("Constant")->AddComponent<Constant>();

    // Test mode keeps the host attached, so an empty call list there shows that isTest alone holds
    // the calls back. The mode applies to whatever component bridge points at when this is called.
    void Use(Mode m) {
        bridge->isTest = m == Mode::Test;
        if (m == Mode::NoHost) HostSystem::Get().Detach();
        else HostSystem::Get().Attach(host);
    }
    // Each answer with a stored counterpart differs from what a new component holds, so storing it
    // is visible: the status goes from 0 to 4, the age from 8 to 12, the channel from xiaomi to
    // oppo.
    void Answers() {
        host->Answer("getStatus", 4);
        host->Answer("getAdProj", false);
        host->Answer("getReward", false);
        host->Answer("getOrder", true);
        host->Answer("getChannel", std::string("oppo"));
        host->Answer("getRuanZhu", std::string("Bean Works"));
        host->Answer("getAge", 12);
        host->Answer("getPlan", 2);
    }
    // Keeps the captured texts in order; comparing the whole vector also fails on an extra or a
    // missing line.
    static std::vector<std::string> Lines(const LogCapture& log) {
        std::vector<std::string> out;
        for (auto& l : log.lines()) out.push_back(l.text);
        return out;
    }
};

// Each getter: what it returns and logs in each mode, and what it stores.
TEST_F(ConstantTest, GettersAnswerFromTheHostFromTestValuesOrFromTheStoredAnswers) {
    struct Case {
        const char* name;
        std::function<std::string(Constant&)> call; // the result, as text
        // Reads the field behind the getter. getRuanZhu has none to compare, so its row returns an
        // empty string both before and after the call.
        std::function<std::string(Constant&)> stored;
        const char* firstLog; // with the initial stored value
        const char* test;
        const char* hosted;
        const char* hostedLater; // the second call logs the stored answer
    };
    // bool needs its own branch because std::to_string would turn true into "1", and strings need
    // one because std::to_string does not accept them.
    auto text = [](auto v) {
        if constexpr (std::is_same_v<decltype(v), bool>) return std::string(v ? "true" : "false");
        else if constexpr (std::is_same_v<decltype(v), std::string>) return v;
        else return std::to_string(v);
    };
    Case cases[] = {
        {"getStatus", [&](Constant& c) { return text(c.getStatus()); },
         [&](Constant& c) { return text(c.nStatus); }, "getStatus0", "0", "4", "getStatus4"},
        {"getAdProj", [&](Constant& c) { return text(c.getAdProj()); },
         [&](Constant& c) { return text(c.bAdProj); }, "getAdProjTrue", "false", "false", "getAdProjFalse"},
        {"getReward", [&](Constant& c) { return text(c.getReward()); },
         [&](Constant& c) { return text(c.bReward); }, "getReward：True", "false", "false",
         "getReward：False"},
        {"getOrder", [&](Constant& c) { return text(c.getOrder()); },
         [&](Constant& c) { return text(c.bOrder); }, "getOrder：False", "false", "true", "getOrder：True"},
        {"getChannel", [&](Constant& c) { return c.getChannel(); }, [&](Constant& c) { return c.sChannel; },
         "getChannel：xiaomi", "none", "oppo", "getChannel：oppo"},
        {"getRuanZhu", [&](Constant& c) { return c.getRuanZhu(); }, [&](Constant&) { return std::string(); },
         "getRuanZhu", "", "Bean Works", "getRuanZhu"},
        {"getAge", [&](Constant& c) { return text(c.getAge()); }, [&](Constant& c) { return text(c.nAge); },
         "getAge：8", "18", "12", "getAge：12"},
        {"getPlan", [&](Constant& c) { return text(c.getPlan()); },
         [&](Constant& c) { return text(c.nPlan); }, "getPlan0", "0", "2", "getPlan2"},
    };
    Answers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Mode m : {Mode::Test, Mode::NoHost, Mode::Host}) {
            SCOPED_TRACE(ModeName(m));
            Constant& fresh = *GameObject::Create("Bridge")->AddComponent<Constant>();
            // Use sets isTest through bridge, so the pointer must move to the new component first.
            bridge = &fresh;
            Use(m);
            // The host is shared by all rows, so calls left from an earlier row would break the
            // exact comparison below.
            host->calls.clear();
            const std::string before = c.stored(fresh);
            LogCapture log;
            std::string got = c.call(fresh);
            // The first line is the same in all three modes because the getter logs the stored
            // value, not the one it is about to return. With the host, getStatus logs getStatus0
            // and still returns 4.
            EXPECT_EQ(Lines(log), std::vector<std::string>{c.firstLog});
            if (m == Mode::Test) {
                EXPECT_EQ(got, c.test);
            } else if (m == Mode::NoHost) {
                // Without a host the getter falls back to the stored value: getAge gives 8, where
                // test mode gives 18. getRuanZhu has nothing stored and gives an empty string.
                EXPECT_EQ(got, std::string(c.name) == "getRuanZhu" ? "" : before);
            }
            if (m != Mode::Host) {
                EXPECT_EQ(c.stored(fresh), before); // only the host's answers are stored
                EXPECT_TRUE(host->calls.empty());
                continue;
            }
            EXPECT_EQ(got, c.hosted);
            EXPECT_EQ(host->calls, (std::vector<ScriptedHost::CallRecord>{{c.name, {}}}));
            // Only the second call's line should remain; it shows the stored host answer, such as
            // getStatus4 after getStatus0.
            log.Clear();
            c.call(fresh);
            EXPECT_EQ(Lines(log), std::vector<std::string>{c.hostedLater});
        }
    }
}

TEST_F(ConstantTest, ActionsCallTheHostOnlyOutsideTestModeAndSomeLogOnlyThere) {
    // clickKF passes this address to the host's dialog, so it is copied to each component built
    // below.
    bridge->kfEmail = "help@example.org";
    using Calls = std::vector<ScriptedHost::CallRecord>;
    struct Case {
        const char* name;
        std::function<void(Constant&)> call;
        const char* line;
        // False means the line appears only outside test mode: clickYS is silent there, while
        // pay(7) logs pay7 in all three modes.
        bool logsInTestMode;
        Calls hostCalls;
    } cases[] = {
        {"exit", [](Constant& c) { c.exit(); }, "exit", true, {{"exit", {}}}},
        {"moreGame", [](Constant& c) { c.moreGame(); }, "moreGame", true, {{"moreGame", {}}}},
        {"clickYS", [](Constant& c) { c.clickYS(); }, "clickYS", false, {{"clickYS", {}}}},
        {"clickKF",
         [](Constant& c) { c.clickKF(); },
         "clickKF",
         false,
         {{"openDialog", {std::string("客服邮箱"), std::string("help@example.org")}}}},
        {"changeState", [](Constant& c) { c.changeState(3); }, "changeState3", true, {{"changeState", {3}}}},
        {"showTip",
         [](Constant& c) { c.showTip("hi"); },
         "showTip：hi",
         false,
         {{"showTip", {std::string("hi")}}}},
        {"wuchu", [](Constant& c) { c.wuchu(); }, "wuchu", false, {{"wuchu", {}}}},
        {"openVideo", [](Constant& c) { c.openVideo([] {}); }, "openVideo", true, {{"openVideo", {}}}},
        {"pay", [](Constant& c) { c.pay(7, [] {}); }, "pay7", true, {{"pay", {7}}}},
        {"openNativeIcon", [](Constant& c) { c.openNativeIcon(); }, nullptr, false, {}},
        {"closeNativeIcon", [](Constant& c) { c.closeNativeIcon(); }, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Mode m : {Mode::Test, Mode::NoHost, Mode::Host}) {
            SCOPED_TRACE(ModeName(m));
            Engine fresh; // a fresh quit flag
            auto scripted = std::make_shared<ScriptedHost>();
            // The scripted host is attached in host mode alone, so its list must stay empty in the
            // other two.
            if (m == Mode::Host) HostSystem::Get().Attach(scripted);
            Constant* b = GameObject::Create("Constant")->AddComponent<Constant>();
            b->isTest = m == Mode::Test;
            b->kfEmail = bridge->kfEmail;
            LogCapture log;
            c.call(*b);
            std::vector<std::string> expected;
            // A null line, as for the two native icon actions, means that nothing is logged in any
            // mode.
            if (c.line && (m != Mode::Test || c.logsInTestMode)) expected.push_back(c.line);
            EXPECT_EQ(Lines(log), expected);
            EXPECT_EQ(scripted->calls, m == Mode::Host ? c.hostCalls : Calls{});
            // Only test mode quits by itself; elsewhere leaving is the host's business.
            EXPECT_EQ(fresh.quitRequested(), m == Mode::Test && std::string(c.name) == "exit");
        }
    }
}

} // namespace
