// The player's animator controller in assets/, driven the way the player's state
// machine drives it: one "to..." flag true at a time, hooks answered by the clips.
#include "AnimTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace pea;
using namespace pea::animtest;

namespace {

class PlayerHookProbe : public Component {
    PEA_COMPONENT(PlayerHookProbe, Component)
    int jumpUps = 0, jumpFinishes = 0, resets = 0;
    void JumpUp() { ++jumpUps; }
    void JumpFinish() { ++jumpFinishes; }
    void ResetInfinityJump() {
        ++resets;
        GetComponent<Animator>()->SetBool("infinityJump", false);
    }
};
PEA_REGISTER(PlayerHookProbe) {
    t.Operation("JumpUp", &PlayerHookProbe::JumpUp);
    t.Operation("JumpFinish", &PlayerHookProbe::JumpFinish);
    t.Operation("ResetInfinityJump", &PlayerHookProbe::ResetInfinityJump);
}

const char* const kFlags[] = {"toIdle", "toMove", "toJumping", "toFalling", "toJumpStart", "toFallEnd"};

struct PlayerControllerTest : AnimWorld {
    Animator* anim = nullptr;
    PlayerHookProbe* hooks = nullptr;
    void SetUp() override {
        AnimWorld::SetUp();
        Resources::SetRoot(savedRoot); // the game's own assets
        GameObject* model = GameObject::Create("Model");
        hooks = model->AddComponent<PlayerHookProbe>();
        anim = model->AddComponent<Animator>();
        anim->controller = Resources::Load<AnimatorController>("Animations/Player/NewPlayer");
    }
    /// What the player's ChangeState leaves behind: the entered state's flag alone is true.
    void Enter(const std::string& flag) {
        for (const char* f : kFlags) anim->SetBool(f, flag == f);
    }
    void Seconds(float s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5f)); }
};

} // namespace

TEST_F(PlayerControllerTest, HasTheParametersAndStatesThePlayerUses) {
    ASSERT_TRUE(anim->controller);
    const auto& c = *anim->controller;
    for (const char* p :
         {"toIdle", "toMove", "toJumping", "toFalling", "toJumpStart", "toFallEnd", "infinityJump"}) {
        SCOPED_TRACE(p);
        ASSERT_GE(c.FindParameter(p), 0);
        EXPECT_EQ(c.parameters[c.FindParameter(p)].type, AnimatorController::ParameterType::Bool);
    }
    for (const char* s : {"NewPlayerIdle", "NewPlayerJumpStart", "NewPlayerJumping"})
        EXPECT_GE(c.FindState(s), 0) << s;
    EXPECT_EQ(anim->CurrentStateName(), "NewPlayerIdle");
}

TEST_F(PlayerControllerTest, AJumpRunsThroughTakeOffAirAndLandingWithItsHooks) {
    LogCapture log;
    Enter("toIdle");
    engine.RunFrames(1);
    Enter("toMove");
    engine.RunFrames(1);
    EXPECT_EQ(anim->CurrentStateName(), "NewPlayerMove");

    // Take-off from the ground: the clip carries the state's name and pushes once.
    Enter("toJumpStart");
    engine.RunFrames(1);
    EXPECT_EQ(anim->CurrentStateName(), "NewPlayerJumpStart");
    EXPECT_EQ(anim->CurrentClipName(), "NewPlayerMove")
        << "the run's clip plays first during the 0.05 s blend";
    Seconds(0.3f);
    EXPECT_EQ(anim->CurrentClipName(), "NewPlayerJumpStart");
    EXPECT_EQ(hooks->jumpUps, 1);
    EXPECT_EQ(anim->CurrentStateName(), "NewPlayerJumpStart");
    Enter("toJumping");
    engine.RunFrames(1);
    EXPECT_EQ(anim->CurrentStateName(), "NewPlayerJumping");

    // A mid-air take-off with the buff starts the take-off clip over, which clears the flag.
    anim->SetBool("infinityJump", true);
    Enter("toJumpStart");
    engine.RunFrames(1);
    EXPECT_EQ(anim->CurrentStateName(), "NewPlayerJumpStart");
    EXPECT_FALSE(anim->GetBool("infinityJump"));
    Seconds(0.3f);
    EXPECT_EQ(hooks->jumpUps, 2); // pushed once more, not restarted again

    // Falling straight out of the take-off: the player first skips to the airborne pose.
    if (anim->CurrentClipName() == "NewPlayerJumpStart") anim->Play("NewPlayerJumping", 0);
    Enter("toFalling");
    engine.RunFrames(1);
    EXPECT_EQ(anim->CurrentStateName(), "NewPlayerFalling");

    Enter("toFallEnd");
    Seconds(0.3f);
    EXPECT_EQ(anim->CurrentStateName(), "NewPlayerFallEnd");
    EXPECT_EQ(hooks->jumpFinishes, 1);
    Enter("toIdle");
    engine.RunFrames(1);
    EXPECT_EQ(anim->CurrentStateName(), "NewPlayerIdle");
    EXPECT_EQ(log.ErrorCount(), 0);
}
