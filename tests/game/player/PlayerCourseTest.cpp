#include "engine/audio/AudioSource.h"
#include "engine/scene/Resources.h"
#include "game/player/PlayerRig.h"

#include <gtest/gtest.h>

using namespace pea;
using namespace pea::test;

// The shipped test course, steered by a scripted stick: run at the step, jump
// onto it, land, let go. Every state of the run comes in order, the animator
// follows, and the footsteps loop only while running.
TEST(PlayerCourse, RunJumpOntoTheStepAndLand) {
    PlayerRig rig(SceneSource::FromFile(Resources::AssetsRoot() + "/scenes/PlayerCourse.json"));
    ASSERT_TRUE(rig.player);
    rig.RunSeconds(0.5f); // dropped onto the floor and landed
    ASSERT_EQ(rig.player->nowState, PlayerState::Idle);
    rig.recorder->states = {PlayerState::Idle};
    rig.recorder->animStates = {"NewPlayerIdle"};
    AudioSource* source = rig.player->thisSource.get();
    auto walk = rig.start.am->SE_Dic.at(SE_Type::脚步音效);

    rig.Hold({0, 1});
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Position().z >= 2; }, 2));
    EXPECT_EQ(rig.player->nowState, PlayerState::Move);
    EXPECT_EQ(source->clip, walk);
    EXPECT_TRUE(source->loop && source->isPlaying());
    rig.player->TryToJumpStart();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.player->nowState == PlayerState::FallEnd; }, 3));
    EXPECT_FALSE(source->isPlaying() && source->clip == walk && source->loop);
    rig.Release();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.player->nowState == PlayerState::Idle; }, 1));
    rig.RunSeconds(0.5f);

    using S = PlayerState;
    const std::vector<S> expected = {S::Idle,    S::Move,    S::JumpStart,  S::Jumping,
                                     S::Falling, S::FallEnd, S::FallFinish, S::Idle};
    EXPECT_EQ(rig.recorder->states, expected);
    const std::vector<std::string> anims = {"NewPlayerIdle",    "NewPlayerMove",    "NewPlayerJumpStart",
                                            "NewPlayerJumping", "NewPlayerFalling", "NewPlayerFallEnd",
                                            "NewPlayerIdle"};
    EXPECT_EQ(rig.recorder->animStates, anims);
    // On the step (top at 0.6, from z = 6 to 11), standing.
    EXPECT_NEAR(rig.Position().y, 0.6f, 0.03f);
    EXPECT_GT(rig.Position().z, 6.3f);
    EXPECT_LT(rig.Position().z, 10.7f);
    EXPECT_TRUE(rig.player->isOnGround());
    EXPECT_NEAR(rig.player->modelT->localEulerAngles().y, 0, 1); // facing the way it ran
}
