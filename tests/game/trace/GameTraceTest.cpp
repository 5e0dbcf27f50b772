// The game's trace lines and script waits on the start scene's panels over a small level.
#include "../ui/UiRig.h"

#include "engine/script/ScriptWaits.h"
#include "engine/script/Trace.h"
#include "game/levels/PeaLevelBase.h"

#include <gmock/gmock.h>

using namespace pea;
using namespace pea::test;

namespace {

// The rig is a member and so is complete before the constructor body opens the trace, and it is
// torn down only after the destructor has closed it. What the rig does while it is being built is
// therefore not in the lines.
struct GameTrace : ::testing::Test {
    UiRig rig;
    GameTrace() { Trace::OpenInMemory(); }
    ~GameTrace() override { Trace::Close(); }
    /// The trace lines without frame and time, log lines left out.
    static std::vector<std::string> Events() {
        // Cuts each line at its event key and keeps the rest up to the closing brace, so that
        // whole entries can be compared as strings. A line without that key would make substr
        // throw, as find then returns npos.
        std::vector<std::string> out;
        for (const std::string& l : Trace::lines()) {
            if (l.find("\"event\":\"log\"") != std::string::npos) continue;
            out.push_back(l.substr(l.find("\"event\"")));
        }
        return out;
    }
    // Dereferences the wait that was found, so kind has to be a registered one.
    static bool Met(const char* kind, const char* arg) { return ScriptWaits::Find(kind)->met(arg); }
};

TEST_F(GameTrace, PanelsHintsCoinsScoreStickAndPlayerStateAsTheyChange) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.pm->OpenPanel(PanelType::ControllerPanel);
    rig.RunSeconds(0.5f);
    rig.hud->hintPanel->ClosePanel();
    rig.engine.RunFrames(1);
    rig.gm->coinNum(rig.gm->coinNum() + 25);
    FindObjectOfType<PeaLevelBase>()->levelScore(3);
    // A frame runs after each stick value, so the push and the release are both in force for a
    // step of their own.
    rig.hud->moveJoystick->SetInput({0.5f, 0});
    rig.engine.RunFrames(1);
    rig.hud->moveJoystick->SetInput({0, 0});
    rig.engine.RunFrames(1);

    std::vector<std::string> events = Events();
    std::string all;
    for (auto& e : events) all += e + "\n";
    using ::testing::ContainsRegex;
    // The group in the middle lets other lines stand between the two events, so the pattern fixes
    // their order without asking for neighbours.
    EXPECT_THAT(all, ContainsRegex("panel.close\",\"panel\":\"[A-Za-z]+\"}\n(.*\n)*\"event\":\"panel.open\","
                                   "\"panel\":\"ControllerPanel\"}"));
    EXPECT_THAT(
        all,
        ContainsRegex(
            "dialog.open\",\"dialog\":\"GameHintPanel\"}\n(.*\n)*\"event\":\"hint\",\"hint\":\"开始引导\""));
    EXPECT_THAT(all, ContainsRegex("dialog.close\",\"dialog\":\"GameHintPanel\"}"));
    EXPECT_THAT(all, ContainsRegex("\"event\":\"score.full\",\"fullScore\":50}"));
    EXPECT_THAT(all, ContainsRegex("\"event\":\"score\",\"score\":3}"));
    EXPECT_THAT(all, ContainsRegex("\"event\":\"countdown\",\"text\":\"[^\"]*[0-9][0-9]:[0-9][0-9]\"}"));
    // Two coin lines are expected: an earlier one, and another after the 25 coins were added.
    EXPECT_THAT(all, ContainsRegex("\"event\":\"coins\",\"coins\":[0-9]+}\n(.*\n)*\"event\":\"coins\""));
    EXPECT_THAT(all, ContainsRegex("\"event\":\"stick\",\"value\":\\[0.5,0.0\\]}\n(.*\n)*\"event\":\"stick\","
                                   "\"value\":\\[0.0,0.0\\]}"));
    EXPECT_THAT(all, ContainsRegex("\"event\":\"player.state\",\"state\":\"Idle\""));
    // Unchanged values write nothing: one score line for 3, one open line for the HUD.
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string(R"("event":"score","score":3})")), 1);
}

TEST_F(GameTrace, AHintIsTracedAsTheKindTheLevelAskedForWhenKindsShareAText) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    GameHintPanel* hint = rig.hud->hintPanel.get();
    ASSERT_TRUE(hint);
    // The bridge's hint and the hidden map's say the same; then the bridge's once more.
    ASSERT_EQ(hint->ShownText(HintType::独木桥提示), hint->ShownText(HintType::隐藏地图提示));
    Trace::Close();
    Trace::OpenInMemory();
    for (HintType type : {HintType::独木桥提示, HintType::隐藏地图提示, HintType::独木桥提示}) {
        hint->OpenHint(type);
        rig.engine.RunFrames(1);
    }
    std::vector<std::string> kinds;
    for (const std::string& e : Events())
        if (e.rfind("\"event\":\"hint\"", 0) == 0) kinds.push_back(e.substr(0, e.find(",\"text\"")));
    EXPECT_EQ(kinds, (std::vector<std::string>{R"("event":"hint","hint":"独木桥提示")",
                                               R"("event":"hint","hint":"隐藏地图提示")",
                                               R"("event":"hint","hint":"独木桥提示")"}));
}

TEST_F(GameTrace, ScriptWaitsSeeTheOpenPanelDialogsAndThePlayersState) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.pm->OpenPanel(PanelType::ControllerPanel);
    rig.RunSeconds(0.5f);
    EXPECT_TRUE(Met("panel", "ControllerPanel"));
    EXPECT_FALSE(Met("panel", "MainMenuPanel"));
    // Nothing here opens the hint dialog by hand; it comes up during the half second after the HUD
    // opens.
    EXPECT_TRUE(Met("panel", "GameHintPanel"));
    EXPECT_FALSE(Met("panel", "DeathHintPanel"));
    rig.hud->hintPanel->ClosePanel();
    // No frame runs after the close, so the wait has to read the dialog's present state rather
    // than one noted on the last frame.
    EXPECT_FALSE(Met("panel", "GameHintPanel"));
    rig.RunSeconds(1);
    EXPECT_TRUE(Met("state", "Idle"));
    EXPECT_FALSE(Met("state", "Die"));
    // check returns an empty string for an argument it accepts and a message for one it does not
    // know.
    EXPECT_NE(ScriptWaits::Find("panel")->check("Nope"), "");
    EXPECT_EQ(ScriptWaits::Find("state")->check("Jumping"), "");
    // The main menu's settings dialog counts as much as the HUD's.
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(1);
    // Checked before the click, so the later match can only come from the dialog that the button
    // opens.
    EXPECT_FALSE(Met("panel", "SettingPanel"));
    UiRig::Click(rig.pm->mainMenuPanel->settingBtn.get());
    EXPECT_TRUE(Met("panel", "SettingPanel"));
}

} // namespace
