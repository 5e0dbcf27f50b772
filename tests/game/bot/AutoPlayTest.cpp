// The bot plays shipped levels from the main menu through the HUD's stick, look
// pad and jump button, and comes back to the menu with a result.
#include "../ui/UiRig.h"

#include "engine/nav/NavigationSystem.h"
#include "game/bot/AutoPlay.h"
#include "game/props/Pea.h"
#include "game/race/RaceLevel.h"

using namespace pea;
using namespace pea::test;

namespace {

struct AutoPlayTest : ::testing::Test {
    UiRig rig;
    AutoPlay* bot = nullptr;
    std::vector<std::string> traceLines;

    AutoPlayTest() {
        rig.engine.System<NavigationSystem>().cacheFolder.clear();
        Resources::SetAssetsRoot(UiRig::GameAssets()); // the shipped levels
        bot = GameObject::Create("AutoPlay")->AddComponent<AutoPlay>();
        bot->trace = [this](const std::string& line) { traceLines.push_back(line); };
    }
    /// Runs until the bot has finished `count` levels or `seconds` of game time pass.
    void PlayUntil(size_t count, float seconds, float frameTime = 1.f / 60) {
        for (int frame = 0; frame < seconds / frameTime && bot->runs().size() < count; ++frame)
            rig.engine.Step(frameTime);
    }
    std::string Trace() const {
        std::string all;
        for (auto& l : traceLines) all += l + "\n";
        return all;
    }
};

TEST_F(AutoPlayTest, RunsTheRaceToTheFinishFromTheMenuOnAFixedSeed) {
    bot->levels = {SceneName::RaceMap};
    bot->seed = 3;
    PlayUntil(1, 300);
    ASSERT_EQ(bot->runs().size(), 1u) << Trace();
    const LevelRun& run = bot->runs()[0];
    EXPECT_EQ(run.level, SceneName::RaceMap);
    EXPECT_TRUE(run.cleared) << run.why << "\n" << Trace();
    // Two gaps and six laser beams take jumps; a clean run takes some 125 s, the racers up to 170 s.
    EXPECT_GT(run.jumps, 3);
    EXPECT_LT(run.seconds, 170) << Trace();
    // Past the doubled-reward video and back at the menu, ready for the next level.
    for (int i = 0; i < 600 && rig.pm->nowOpenPanel != PanelType::MainMenuPanel; ++i) rig.engine.RunFrames(1);
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::MainMenuPanel);
    EXPECT_EQ(rig.gm->nowMapSceneName, SceneName::无);
}

// The shipped second map: its score fills with a third of its countdown left,
// for the expert and for the newcomer-like novice (the level is tuned with it).
TEST_F(AutoPlayTest, ClearsTheSecondMapWithAThirdOfItsCountdownLeft) {
    bot->levels = {SceneName::PeaMap2};
    const std::pair<BotSkill, int> players[] = {{BotSkill::expert, 2}, {BotSkill::novice, 1}};
    for (auto [skill, seed] : players) {
        SCOPED_TRACE(EnumName(skill));
        bot->skill = skill;
        bot->seed = seed;
        const size_t before = bot->runs().size();
        PlayUntil(before + 1, 330);
        ASSERT_EQ(bot->runs().size(), before + 1) << Trace();
        const LevelRun& run = bot->runs().back();
        EXPECT_TRUE(run.cleared) << run.why << "\n" << Trace();
        EXPECT_GT(run.timeLeft, (run.seconds + run.timeLeft) / 3) << Trace();
        EXPECT_GT(run.jumps, 0);
    }
}

// A small collection level: three beans, one on a block too high to walk onto,
// so the score fills only when the bot jumps; the level plays on after the clear
// and the bot leaves it from the settings.
TEST_F(AutoPlayTest, CollectsEveryBeanJumpingOntoTheBlockAndLeavesTheClearedLevel) {
    Resources::SetAssetsRoot(std::string(PEA_TEST_DATA) + "/game/bot");
    Resources::SetRoot(std::string(PEA_TEST_DATA) + "/game/bot/Resources");
    bot->levels = {SceneName::PeaMap2};
    PlayUntil(1, 70);
    ASSERT_EQ(bot->runs().size(), 1u) << Trace();
    const LevelRun& run = bot->runs()[0];
    EXPECT_TRUE(run.cleared) << run.why << "\n" << Trace();
    EXPECT_GE(run.jumps, 1);
    EXPECT_LT(run.seconds, 60) << Trace();
    EXPECT_NE(Trace().find("the cleared hint's button"), std::string::npos) << Trace();
    // Left through the menu, and round again: the list's only level is loading anew.
    EXPECT_NE(Trace().find("taps back to the menu"), std::string::npos) << Trace();
    EXPECT_EQ(bot->playing(), SceneName::PeaMap2);
}

// The novice (late to see, scattered presses and steering) still makes the jump
// onto the block, at 60 and at 15 frames a second.
TEST_F(AutoPlayTest, ANoviceClearsTheSmallLevelAtAnyFrameRate) {
    Resources::SetAssetsRoot(std::string(PEA_TEST_DATA) + "/game/bot");
    Resources::SetRoot(std::string(PEA_TEST_DATA) + "/game/bot/Resources");
    bot->levels = {SceneName::PeaMap2};
    bot->skill = BotSkill::novice;
    for (float frameTime : {1.f / 60, 1.f / 15}) {
        const size_t before = bot->runs().size();
        PlayUntil(before + 1, 90, frameTime);
        ASSERT_EQ(bot->runs().size(), before + 1) << frameTime << "\n" << Trace();
        const LevelRun& run = bot->runs().back();
        EXPECT_TRUE(run.cleared) << frameTime << ": " << run.why << "\n" << Trace();
        EXPECT_GE(run.jumps, 1) << frameTime;
        EXPECT_GT(run.timeLeft, 0) << frameTime;
        EXPECT_NE(Trace().find("(seed 1, novice)"), std::string::npos);
    }
}

// A bean can be gone before the bot looks again (eaten, or its map unloaded, in a
// frame the bot sat out): the bot drops it and looks for something else.
TEST_F(AutoPlayTest, ABeanDestroyedWhileItIsTheGoalIsDroppedForAnother) {
    Resources::SetAssetsRoot(std::string(PEA_TEST_DATA) + "/game/bot");
    Resources::SetRoot(std::string(PEA_TEST_DATA) + "/game/bot/Resources");
    bot->levels = {SceneName::PeaMap2};
    auto aiming = [&] {
        for (auto& l : traceLines)
            if (l.find("aiming for bean") != std::string::npos) return true;
        return false;
    };
    for (int frame = 0; frame < 60 * 30 && !aiming(); ++frame) rig.engine.RunFrames(1);
    ASSERT_TRUE(aiming()) << Trace();
    bot->enabled(false); // the beans go while the bot is not looking
    for (Pea* pea : FindObjectsOfType<Pea>()) Destroy(pea->gameObject());
    rig.engine.RunFrames(1);
    bot->enabled(true);
    size_t before = traceLines.size();
    rig.engine.RunFrames(5);
    std::string after;
    for (size_t i = before; i < traceLines.size(); ++i) after += traceLines[i] + "\n";
    EXPECT_TRUE(after.find("nothing left to aim for") != std::string::npos ||
                after.find("aiming for door") != std::string::npos)
        << Trace();
}

} // namespace

// The bot's thumb is a gamepad's left stick read through the player's own
// mapping: the stick is held by a device, never by a finger flag set from outside.
TEST_F(AutoPlayTest, SteersThroughThePlayersInputMapping) {
    Resources::SetAssetsRoot(std::string(PEA_TEST_DATA) + "/game/bot");
    Resources::SetRoot(std::string(PEA_TEST_DATA) + "/game/bot/Resources");
    bot->levels = {SceneName::PeaMap2};
    Joystick* stick = nullptr;
    int steered = 0;
    for (int frame = 0; frame < 60 * 20 && steered < 30; ++frame) {
        rig.engine.RunFrames(1);
        stick = rig.hud->moveJoystick.get();
        if (!stick || !stick->Held()) continue;
        ++steered;
        EXPECT_FALSE(stick->touched);
        EXPECT_TRUE(stick->deviceHeld);
        // The push clears the dead zone, so the stick reads what the bot meant.
        EXPECT_GT(glm::length(rig.engine.gamepad.leftStick), rig.engine.controls.settings.deadZone);
    }
    EXPECT_EQ(steered, 30) << Trace();
}
