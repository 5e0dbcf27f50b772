#include "AnimTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace pea;
using namespace pea::animtest;

namespace {

struct AnimatorTest : AnimWorld {
    GameObject* bean = nullptr;
    Animator* anim = nullptr;
    void SetUp() override {
        AnimWorld::SetUp();
        bean = GameObject::Create("Bean");
        GameObject::Create("Hat", bean->transform());
        bean->AddComponent<EventProbe>();
        anim = bean->AddComponent<Animator>();
        anim->controller = Resources::Load<AnimatorController>("Bean/Bean");
        ASSERT_TRUE(anim->controller);
    }
    float Y() const { return bean->transform()->localPosition().y; }
};

} // namespace

TEST_F(AnimatorTest, BoolConditionsMoveBetweenStatesAndThePoseFollowsTheNewClip) {
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    EXPECT_EQ(anim->CurrentClipName(), "BeanIdle");
    Frames(2);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");

    anim->SetBool("toMove", true);
    EXPECT_TRUE(anim->GetBool("toMove"));
    Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Move");
    EXPECT_EQ(anim->CurrentClipName(), "BeanRun");
    EXPECT_FLOAT_EQ(Y(), 0.5f); // 0.125 s into the run's rise from 0 to 1 over 0.25 s

    anim->SetBool("toMove", false); // a negated condition
    Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");

    // From any state, but an any-state transition does not restart the state it leads to.
    anim->SetBool("grounded", false);
    Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Air");
    EXPECT_EQ(anim->CurrentClipName(), "");
    const float t = anim->CurrentNormalizedTime();
    Frames(3);
    EXPECT_EQ(anim->CurrentStateName(), "Air");
    EXPECT_GT(anim->CurrentNormalizedTime(), t);
}

TEST_F(AnimatorTest, TriggerWaitsForItsTransitionAndIsConsumedByIt) {
    anim->SetBool("grounded", false);
    Frames(1);
    ASSERT_EQ(anim->CurrentStateName(), "Air");

    // No transition from Air asks for Jump: the trigger stays set.
    anim->SetTrigger("Jump");
    Frames(2);
    EXPECT_TRUE(anim->GetBool("Jump"));
    EXPECT_EQ(anim->CurrentStateName(), "Air");

    anim->SetBool("grounded", true);
    Frames(1); // Air -> Idle (one transition per frame)
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    Frames(1); // Idle -> Jump takes the trigger
    EXPECT_EQ(anim->CurrentStateName(), "Jump");
    EXPECT_FALSE(anim->GetBool("Jump"));

    // The jump plays once (0.5 s), leaves by exit time and is not entered again.
    int jumpFrames = 1;
    while (anim->CurrentStateName() == "Jump" && jumpFrames < 20) {
        Frames(1);
        ++jumpFrames;
    }
    EXPECT_EQ(jumpFrames, 5); // four frames of 0.125 s reach its end; the fifth leaves it
    Frames(8);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    EXPECT_EQ(bean->GetComponent<EventProbe>()->peaks, 1);

    // ResetTrigger withdraws a trigger before anything takes it.
    anim->SetBool("grounded", false);
    Frames(1);
    anim->SetTrigger("Jump");
    anim->ResetTrigger("Jump");
    anim->SetBool("grounded", true);
    Frames(3);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsStraightToAStateAndReportsItsClip) {
    anim->SetBool("grounded", false);
    Frames(1);
    anim->SetBool("grounded", true);
    Frames(1);
    ASSERT_TRUE(anim->IsInTransition()); // Air -> Idle blends over 0.5 s

    anim->Play("Jump", 0);
    EXPECT_EQ(anim->CurrentStateName(), "Jump");
    EXPECT_EQ(anim->CurrentClipName(), "BeanJump");
    EXPECT_FALSE(anim->IsInTransition());
    Frames(2);
    EXPECT_FLOAT_EQ(Y(), 2.f); // the clip's peak at 0.25 s, unblended
    EXPECT_NEAR(bean->transform()->Find("Hat")->localEulerAngles().y, 45.f, 1e-3f);

    // Playing the current state starts it over.
    anim->Play("Jump");
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 1.f);

    LogCapture log;
    anim->Play("Dance");
    anim->Play("Idle", 2);
    EXPECT_EQ(anim->CurrentStateName(), "Jump");
    EXPECT_TRUE(log.Contains("no state \"Dance\""));
    EXPECT_TRUE(log.Contains("not layer 2"));
}

TEST_F(AnimatorTest, BlendFadesFromTheHeldPoseIntoTheNewState) {
    anim->SetBool("grounded", false);
    Frames(1);
    bean->transform()->localScale(Vector3(2)); // Air has no clip: the scale stays
    anim->SetBool("grounded", true);
    Frames(1);
    ASSERT_TRUE(anim->IsInTransition());
    const Vector3 s = bean->transform()->localScale();
    EXPECT_GT(s.x, 1.f);
    EXPECT_LT(s.x, 2.f);
    Frames(3);
    // 0.5 s of blend are over: the idle pose exactly (0.5 s in: y = 0.5).
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(bean->transform()->localScale(), Vector3(1, 0.5f, 1));
}

TEST_F(AnimatorTest, DuringABlendTheFirstClipPlayingIsTheLeavingStatesUntilTheBlendEnds) {
    anim->Play("Jump");
    anim->SetBool("toMove", true); // Jump -> Move blends over 0.25 s: two frames
    Frames(1);
    ASSERT_TRUE(anim->IsInTransition());
    EXPECT_EQ(anim->CurrentStateName(), "Move");
    EXPECT_EQ(anim->CurrentClipName(), "BeanJump");
    Frames(1);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(anim->CurrentClipName(), "BeanRun");

    // Out of a state without a clip, the new state's clip is the first one playing.
    anim->SetBool("grounded", false);
    Frames(1);
    anim->SetBool("grounded", true);
    anim->SetBool("toMove", false);
    Frames(1);
    ASSERT_TRUE(anim->IsInTransition()); // Air -> Idle
    EXPECT_EQ(anim->CurrentClipName(), "BeanIdle");
}

TEST_F(AnimatorTest, ParameterMistakesAreReportedAndChangeNothing) {
    LogCapture log;
    anim->SetBool("toRun", true);
    anim->SetBool("Jump", true);
    anim->SetTrigger("toMove");
    EXPECT_FALSE(anim->GetBool("toMove"));
    EXPECT_FALSE(anim->GetBool("Jump"));
    EXPECT_TRUE(log.Contains("no parameter \"toRun\""));
    EXPECT_TRUE(log.Contains("\"Jump\" is a trigger, not a bool"));
    EXPECT_TRUE(log.Contains("\"toMove\" is a bool, not a trigger"));

    Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    bare->SetBool("toMove", true);
    EXPECT_TRUE(log.Contains("\"Bare\" has no controller"));
    EXPECT_EQ(bare->CurrentClipName(), "");
    Frames(1); // a controller-less animator is skipped quietly
    bare->controller = std::make_shared<AnimatorController>(); // built in code, with no state yet
    bare->Play("Idle");
    Frames(2);
    EXPECT_EQ(bare->CurrentStateName(), "");
}

TEST_F(AnimatorTest, ControllerFieldReadsAsAResourcePathAndCopiesStartAfresh) {
    const FieldInfo* f = Animator::StaticType().FindField("controller");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, "asset");

    anim->SetBool("toMove", true);
    Frames(1);
    GameObject* copy = Instantiate(bean);
    Animator* a2 = copy->GetComponent<Animator>();
    EXPECT_EQ(a2->controller, anim->controller);
    EXPECT_EQ(a2->CurrentStateName(), "Idle");
    EXPECT_FALSE(a2->GetBool("toMove"));
}

TEST_F(AnimatorTest, AnimatorsStandStillAtTimeScaleZero) {
    anim->SetBool("toMove", true);
    Frames(1);
    anim->SetTrigger("Jump");
    const Vector3 pose = bean->transform()->localPosition();
    const float t = anim->CurrentNormalizedTime();
    Time::timeScale(0);
    Frames(10);
    EXPECT_EQ(anim->CurrentStateName(), "Move"); // no transition either
    EXPECT_EQ(anim->CurrentNormalizedTime(), t);
    EXPECT_EQ(bean->transform()->localPosition(), pose);
    Time::timeScale(1);
    Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Jump");
}
