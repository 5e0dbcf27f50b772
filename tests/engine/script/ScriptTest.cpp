// Input scripts: every fault reported with its place, commands played at their
// frames through the window's input path, and the trace's lines.
#include "engine/script/Script.h"
#include "engine/core/Controls.h"
#include "engine/core/Log.h"
#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"
#include "engine/script/ScriptPlayer.h"
#include "engine/script/Trace.h"
#include "engine/script/TracingHost.h"
#include "engine/ui/UiWorld.h"

#include <SDL_keycode.h>
#include <gmock/gmock.h>

using namespace pea;
using ::testing::HasSubstr;

namespace {

// Parses under the fixed name "s.txt", which the expected messages start with, and keeps the
// faults alone; the parsed script is dropped.
std::vector<std::string> Faults(const std::string& text) {
    std::vector<std::string> errors;
    Script::Parse(text, "s.txt", errors);
    return errors;
}

TEST(ScriptParse, EachFaultNamesItsFileLineAndWhat) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"jump", "unknown command \"jump\""},
        {"key down", "expected \"key down NAME\""},
        {"key press Space", "expected \"key down NAME\""},
        {"key down Spacebar", "unknown key \"Spacebar\""},
        {"pointer down 10", "expected a point \"X Y\""},
        {"pointer tap 10 20", "expected \"pointer down|move|up"},
        {"touch down 12 5 5", "the finger must be 0 to 9"},
        {"button down Triangle", "unknown gamepad button \"Triangle\""},
        {"axis LeftX 1.5", "from -1 to 1"},
        {"axis LeftTrigger -0.5", "from 0 to 1"},
        {"axis Wheel 0", "unknown gamepad axis"},
        {"focus away", "expected \"focus lost\" or \"focus gained\""},
        {"host Refund", "unknown host message \"Refund\""},
        {"host RewardSuccess now", "RewardSuccess takes no text"},
        {"wait", "expected \"wait N frames\""},
        {"wait 3 minutes", "expected \"wait N frames\" or \"wait N seconds\""},
        {"wait 1.5 frames", "whole"},
        {"wait -1 seconds", "must not be negative"},
        {"wait lunch now", "cannot wait for \"lunch\""},
        {"wait scene", "wait scene: needs a name"},
        {"frame 0", "from 1"},
        {"frame 3 dt 0", "above 0"},
        {"dt fast", "expected \"dt SECONDS\""},
        {"screen 0 720", "expected \"screen WIDTH HEIGHT\""},
        {"clock 61", "from 0 to 59"},
        {"seed -3", "expected \"seed N\""},
        {"quit now", "takes nothing"},
        // Numbers past what the run can count or place.
        {"wait 2147483648 frames", "from 0 to 1000000000"},
        {"wait 1e300 seconds", "nor above"},
        {"pointer down 1e39 5", "within 1000000 pixels"},
        {"touch move 3 5 -2e6", "within 1000000 pixels"},
        {"frame 3 dt 1e39", "at most 10"},
        {"dt 86400", "at most 10"},
        {"touch down 4294967296 5 5", "the finger must be 0 to 9"},
    };
    for (const Case& c : cases) {
        auto errors = Faults(std::string("# a comment\n\nwait 1 frames\n") + c.line + "\n");
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_THAT(errors[0], HasSubstr("s.txt:4: ")) << c.line;
        EXPECT_THAT(errors[0], HasSubstr(c.says)) << c.line;
    }
}

TEST(ScriptParse, EveryFaultIsReportedNotOnlyTheFirst) {
    auto errors = Faults("key down Q\nkey down ??\nwait 2 frames\nfocus\n");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("s.txt:2:"));
    EXPECT_THAT(errors[1], HasSubstr("s.txt:4:"));
}

TEST(ScriptParse, AFileThatCannotBeReadIsOneFault) {
    for (const char* path : {"/nonexistent/script.txt", "/dev/zero", "/tmp"}) {
        std::vector<std::string> errors;
        Script s = Script::Load(path, errors);
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_EQ(s.faults, 1) << path;
        EXPECT_THAT(errors[0], HasSubstr(std::string(path) + ": cannot read the script: ")) << path;
    }
}

TEST(ScriptParse, AFileOfFaultsListsTheFirstAndCountsTheRest) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "garbage\n";
    std::vector<std::string> errors;
    Script s = Script::Parse(text, "s.txt", errors);
    EXPECT_EQ(s.faults, 5000);
    ASSERT_EQ(errors.size(), size_t(Script::kMaxFaultsListed));
    EXPECT_THAT(errors.back(), HasSubstr("s.txt:20:"));
}

TEST(ScriptParse, EveryFormReads) {
    std::vector<std::string> errors;
    Script s = Script::Parse("screen 1280 720\nclock 7\nseed 4000000000\nframe 2 dt 0.02\ndt 0.01\n"
                             "key down Alpha1\nkey up LeftArrow\npointer down 10.5 20\npointer move Play\n"
                             "pointer up\ntouch down 1 5 6\ntouch up 1\nclick Play\nbutton down DpadUp\n"
                             "axis RightY -0.25\nfocus lost\nhost budan 12 and more\nwait 3 frames\n"
                             "wait 0.5 s\nwait scene Start\nwait log  two  words \nquit\n",
                             "s.txt", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(s.commands.size(), 24u); // click is down, a frame, up
    // The host line is the seventeenth of the script, index 16, and the click before it takes
    // three commands instead of one, which moves it to 18.
    const auto& host = s.commands[18];
    EXPECT_EQ(host.op, ScriptCommand::Op::HostMessage);
    // The word after "host" names the message; the rest of the line, spaces included, is its text.
    EXPECT_EQ(host.text, "12 and more");
    EXPECT_EQ(s.commands[12].phase, ScriptCommand::Phase::Down);
    EXPECT_EQ(s.commands[13].op, ScriptCommand::Op::WaitFrames);
    EXPECT_EQ(s.commands[14].phase, ScriptCommand::Phase::Up);
    // Spaces around the text are trimmed, but the double space inside it is kept, since a log line
    // is searched for these exact words.
    EXPECT_EQ(s.commands[22].text, "two  words");
    // The seed is above the largest int, so its 32 bits are kept in n as a negative number,
    // -294967296. Casting back to uint32_t gives 4000000000 again.
    EXPECT_EQ(s.commands[2].n, int(uint32_t(4000000000u)));
}

TEST(ScriptParse, NamesRoundTripForTheRecorder) {
    EXPECT_EQ(Script::KeyName(SDLK_SPACE), "Space");
    EXPECT_EQ(Script::KeyName(SDLK_q), "Q");
    EXPECT_EQ(Script::KeyName(SDLK_7), "Alpha7");
    EXPECT_EQ(Script::KeyName(SDLK_F12), "F12");
    // A key that scripts have no name for gives an empty string, which a caller must check before
    // writing a line.
    EXPECT_EQ(Script::KeyName(SDLK_PRINTSCREEN), "");
    float dt = 0.0173912f;
    // The text must read back as the very same float, not a near one, or a replayed frame would
    // take a different step than the recorded one.
    EXPECT_EQ(std::strtof(Script::Number(dt).c_str(), nullptr), dt);
}

// Every key name a script or recording may hold, as the README lists them.
std::vector<std::string> ScriptKeyNames() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string(1, c));
    for (int d = 0; d <= 9; ++d) names.push_back("Alpha" + std::to_string(d));
    for (int f = 1; f <= 12; ++f) names.push_back("F" + std::to_string(f));
    for (const char* n :
         {"Space", "Return", "Escape", "Tab", "Backspace", "Delete", "LeftShift", "RightShift", "LeftControl",
          "RightControl", "LeftAlt", "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow"})
        names.push_back(n);
    return names;
}

// A player of its own, fed a script and stepped frame by frame.
struct ScriptRun : test::UiWorld {
    ScriptPlayer* player = nullptr;
    void Play(const std::string& text) {
        std::vector<std::string> errors;
        Script s = Script::Parse(text, "run.txt", errors);
        ASSERT_TRUE(errors.empty()) << errors[0];
        player = &engine.System<ScriptPlayer>();
        // Keeps the end of the script from asking the engine to quit. A failed run still does, as
        // AnObjectThatIsNotThereFailsTheRunWithItsLine checks.
        player->quitWhenDone = false;
        player->Begin(std::move(s), false);
    }
};

// Writes the pointer id, position and frame number of each press and release into one string, so a
// single comparison covers where and when.
class PressLog : public Component, public IPointerDownHandler, public IPointerUpHandler {
    PEA_COMPONENT(PressLog, Component)
public:
    std::vector<std::string> seen;
    void OnPointerDown(const PointerEventData& e) override {
        seen.push_back(
            fmt::format("down {} {},{} @{}", e.pointerId, e.position.x, e.position.y, Time::frameCount()));
    }
    void OnPointerUp(const PointerEventData& e) override {
        seen.push_back(
            fmt::format("up {} {},{} @{}", e.pointerId, e.position.x, e.position.y, Time::frameCount()));
    }
};
PEA_REGISTER(PressLog) {}

TEST_F(ScriptRun, KeysGoInAtTheirFramesThroughTheWindowsPath) {
    Play("frame 3\nkey down Space\nwait 2 frames\nkey up Space\n");
    for (int f = 1; f <= 6; ++f) {
        engine.RunFrames(1);
        bool held = engine.keyboard.GetKey(KeyCode::Space);
        // The press is played in frame 3 and the two-frame wait puts the release in frame 5, so
        // the key reads as held in frames 3 and 4.
        EXPECT_EQ(held, f >= 3 && f < 5) << "frame " << f;
    }
    EXPECT_TRUE(player->finished());
}

TEST_F(ScriptRun, EveryKeyNameReachesTheGameAsThatKeyAndIsRecordedUnderItsName) {
    // Each name goes in as a window key event and must come out as the engine's key of
    // that name, alone; the recorder must write the event's key back under the same name.
    // Two names swapped in any of the three tables (script, window, engine) fail here.
    const std::vector<std::string> names = ScriptKeyNames();
    std::string text;
    for (const std::string& n : names)
        text += "key down " + n + "\nwait 1 frames\nkey up " + n + "\nwait 1 frames\n";
    std::vector<std::string> errors;
    Script parsed = Script::Parse(text, "keys.txt", errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    Play(text);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const ScriptCommand& down = parsed.commands[i * 4];
        ASSERT_EQ(down.op, ScriptCommand::Op::Key);
        EXPECT_EQ(Script::KeyName(down.key), names[i]);
        // The engine's own names (those of the settings file) call the digit keys by their digit.
        const KeyCode key = KeyByName(names[i].rfind("Alpha", 0) == 0 ? names[i].substr(5) : names[i]);
        ASSERT_NE(key, KeyCode::None);
        engine.RunFrames(1);
        EXPECT_TRUE(engine.keyboard.GetKey(key));
        for (int k = int(KeyCode::A); k <= int(KeyCode::Delete); ++k) {
            if (KeyCode(k) != key) {
                EXPECT_FALSE(engine.keyboard.GetKey(KeyCode(k))) << KeyName(KeyCode(k));
            }
        }
        engine.RunFrames(1);
        EXPECT_FALSE(engine.keyboard.GetKey(key));
    }
}

TEST_F(ScriptRun, ClickOnANamedObjectPressesAtItsCentre) {
    RectTransform* box = Box("Play", Vector2(100, 50), Vector2(200, 100));
    auto* log = box->gameObject()->AddComponent<PressLog>();
    Play("wait 1 frames\nclick Play\npointer down 10 10\npointer up\n");
    engine.RunFrames(4);
    // The box spans x 100-300, y 50-150 from the bottom; the script's own point counts from the top.
    ASSERT_EQ(log->seen.size(), 2u);
    // The centre is 100 + 200 / 2 = 200 across and 50 + 100 / 2 = 100 up. The wait puts the press
    // in frame 2, and the click's own one-frame wait puts the release in frame 3. The later press
    // at 10,10 misses the box, hence two entries.
    EXPECT_EQ(log->seen[0], "down -1 200,100 @2");
    EXPECT_EQ(log->seen[1], "up -1 200,100 @3");
    EXPECT_TRUE(player->finished());
}

TEST_F(ScriptRun, APathOrANameWithSpacesPicksTheObject) {
    // Two "Label"s: the path says which; a parent that is not the direct one does not count.
    RectTransform* first = Box("First Card", Vector2(0, 0), Vector2(100, 100));
    Box("Label", Vector2(0, 0), Vector2(100, 100), first->transform());
    RectTransform* second = Box("Second Card", Vector2(400, 0), Vector2(100, 100));
    RectTransform* label = Box("Label", Vector2(0, 0), Vector2(20, 20), second->transform());
    auto* log = label->gameObject()->AddComponent<PressLog>();
    auto* whole = second->gameObject()->AddComponent<PressLog>();
    Play("click Second Card/Label\nclick Second Card\n");
    engine.RunFrames(5);
    ASSERT_EQ(log->seen.size(), 2u);
    // The label is 20 by 20 at the corner of a card that starts at x 400, so its centre is 410,10.
    EXPECT_EQ(log->seen[0], "down -1 410,10 @1");
    // The card logs the press and release of its own click, at its centre outside the label. The
    // earlier click on the label, its child, adds nothing here.
    EXPECT_EQ(whole->seen.size(), 2u);
    EXPECT_TRUE(player->finished());

    LogCapture logs;
    // Both names exist, but in the wrong order: Second Card is the parent of Label, not its child,
    // so the path finds nothing.
    Play("click Label/Second Card\n");
    engine.RunFrames(1);
    EXPECT_TRUE(player->failed());
    EXPECT_TRUE(logs.Contains("run.txt:1: no active UI object named \"Label/Second Card\""));
}

TEST_F(ScriptRun, AnObjectThatIsNotThereFailsTheRunWithItsLine) {
    LogCapture logs;
    Play("click Nowhere\nkey down A\n");
    engine.RunFrames(2);
    EXPECT_TRUE(player->failed());
    EXPECT_TRUE(logs.Contains("run.txt:1: no active UI object named \"Nowhere\""));
    // The failed click ends the script, so the key press on the next line is not played even
    // though a second frame ran.
    EXPECT_FALSE(engine.keyboard.GetKey(KeyCode::A));
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(ScriptRun, GamepadAndFocusGoThroughTheWindowsPath) {
    // The script has no "button up": the second frame plays just the loss of focus, so the release
    // seen there must come from that.
    Play("button down South\naxis LeftY 1\nwait 1 frames\nfocus lost\n");
    engine.RunFrames(1);
    EXPECT_TRUE(engine.gamepad.held[GamepadState::South]);
    EXPECT_FLOAT_EQ(engine.gamepad.leftStick.y, 1.f); // up is up
    engine.RunFrames(1);
    EXPECT_FALSE(engine.gamepad.held[GamepadState::South]); // losing focus lets go
}

TEST_F(ScriptRun, WaitsHoldTheScriptUntilMet) {
    Play("wait log ready now\nkey down B\nwait 0.1 seconds\nkey down C\n");
    engine.RunFrames(3);
    EXPECT_FALSE(engine.keyboard.GetKey(KeyCode::B));
    // Waiting tells which line holds the script up and what it waits for, so a stuck run can be
    // explained.
    EXPECT_NE(player->Waiting().find("run.txt:1: waiting for log ready now"), std::string::npos);
    // Logged between frames and noticed in the next one. The awaited words need only be part of
    // the line.
    Log::Info("we are ready now, go");
    engine.RunFrames(1);
    EXPECT_TRUE(engine.keyboard.GetKey(KeyCode::B));
    // The wait starts in the frame where B went down. At 1/60 s a frame, five more give 0.083 s,
    // short of 0.1 s; the sixth reaches it.
    engine.RunFrames(5); // 0.083 s
    EXPECT_FALSE(engine.keyboard.GetKey(KeyCode::C));
    engine.RunFrames(1);
    EXPECT_TRUE(engine.keyboard.GetKey(KeyCode::C));
}

TEST_F(ScriptRun, RecordedFrameTimesAreTheStepsOfThoseFrames) {
    Play("frame 1 dt 0.05\nframe 2 dt 0.02\nframe 3\n");
    std::vector<float> steps;
    for (int i = 0; i < 3; ++i) {
        // Ask before each step, because the answer is the length of the frame about to run. "frame
        // 3" gives no dt, so it falls back to 1/60 s.
        steps.push_back(player->NextFrameTime());
        engine.Step(steps.back());
    }
    EXPECT_EQ(steps, (std::vector<float>{0.05f, 0.02f, 1.f / 60.f}));
}

TEST_F(ScriptRun, HostMessagesArriveAsTheHostsAndAreTraced) {
    auto host = std::make_shared<ScriptedHost>();
    // The tracing host wraps the scripted one: calls and messages pass through it and are written
    // down. The test keeps the inner host to set answers and send messages from behind the
    // wrapper.
    HostSystem::Get().Attach(std::make_shared<TracingHost>(host));
    Trace::OpenInMemory();
    LogCapture logs;
    Play("host budan 30\n");
    // The answer must be in place before the call that asks for it on the next line.
    host->Answer("GetChannel", std::string("web"));
    HostSystem::Get().host()->CallString("GetChannel", {HostArg(3)});
    // Sent by the host itself and not by the script, so both routes are compared; the missing
    // argument is traced as an empty string.
    host->Message("RewardNode", "RewardSuccess");
    engine.RunFrames(1);
    auto lines = Trace::lines();
    Trace::Close();
    // Nobody receives here, so each message is dropped with its error line: both reached delivery.
    EXPECT_EQ(logs.Count("ignored: no such receiver"), 2);
    std::string all;
    for (auto& l : lines) all += l + "\n";
    // The call was made before the first frame, so it is stamped with frame 0 and time 0.
    EXPECT_THAT(
        all,
        HasSubstr(
            R"({"frame":0,"time":0.0,"event":"host.call","method":"GetChannel","args":[3],"result":"web"})"));
    // The script line names no receiver; its message is addressed to RewardNode, like the one the
    // host sent itself.
    EXPECT_THAT(
        all,
        HasSubstr(R"("event":"host.message","object":"RewardNode","operation":"budan","argument":"30"})"));
    EXPECT_THAT(
        all,
        HasSubstr(
            R"("event":"host.message","object":"RewardNode","operation":"RewardSuccess","argument":""})"));
}

TEST(TraceLines, PreferenceWritesLogLinesAndTimeScaleWithFrameAndTime) {
    Engine engine;
    Trace::OpenInMemory();
    engine.RunFrames(2);
    PlayerPrefs::SetInt("coins", 40);
    PlayerPrefs::SetString("lang", "en");
    PlayerPrefs::DeleteKey("lang");
    // The byte 0xff cannot occur in UTF-8. The trace writes the replacement character, bytes ef bf
    // bd, in its place, so the line stays valid JSON.
    Log::Error("bad \xff byte");
    // At scale 0 the next frame adds no time, so frame 3 carries the same time as frame 2. The
    // change is traced in that frame, while preference writes are traced at once.
    Time::timeScale(0);
    engine.RunFrames(1);
    std::vector<std::string> lines = Trace::lines();
    Trace::Close();
    // Two frames of 1/60 s give 0.0333 s; the long digits are the float's exact value printed as a
    // double. Deleting a key is traced as a write of null.
    std::vector<std::string> want = {
        R"({"frame":2,"time":0.03333333507180214,"event":"pref.write","key":"coins","value":40})",
        R"({"frame":2,"time":0.03333333507180214,"event":"pref.write","key":"lang","value":"en"})",
        R"({"frame":2,"time":0.03333333507180214,"event":"pref.write","key":"lang","value":null})",
        R"({"frame":2,"time":0.03333333507180214,"event":"log","level":"error","text":"bad )"
        "\xef\xbf\xbd"
        R"( byte"})",
        R"({"frame":3,"time":0.03333333507180214,"event":"time.scale","scale":0.0})",
    };
    // Keeps the lines this test causes; a time scale line from an earlier frame is left out.
    std::vector<std::string> got;
    for (auto& l : lines)
        if (l.find("pref.write") != std::string::npos || l.find("\"log\"") != std::string::npos ||
            (l.find("time.scale") != std::string::npos && l.find("\"frame\":3") != std::string::npos))
            got.push_back(l);
    EXPECT_EQ(got, want);
    // Closed, nothing more is written and the engine's hooks are let go.
    PlayerPrefs::SetInt("coins", 41);
    EXPECT_EQ(Trace::lines().size(), lines.size());
}

} // namespace
