/*
 * Steps the engine through tweens of transforms and checks where the values land, when the
 * completion callback runs and what ends a tween without one. Starting a tween changes nothing by
 * itself; values move as engine time passes, so each check follows a number of steps. Frames uses
 * steps of 0.125 s, so a tween of 0.25 s ends on its second frame, while the test of all kinds
 * uses 1/60 s, which does not add up exactly. AnimationSystem's tween count shows whether ended
 * tweens were dropped.
 */
#include "AnimTestKit.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pea;
using namespace pea::animtest;

namespace {

// The three position components differ, so a tween of one axis that wrote to another would show.
struct TweenTest : AnimWorld {
    Transform* t = nullptr;
    void SetUp() override {
        AnimWorld::SetUp();
        t = GameObject::Create("Switch")->transform();
        t->localPosition(Vector3(1, 2, 3));
        t->localScale(Vector3(1, 1, 1));
    }
};

} // namespace

TEST_F(TweenTest, EachKindLandsExactlyOnItsTargetAtItsEndAndCompletesOnce) {
    GameObject* parent = GameObject::Create("Parent");
    // The parent's offset makes local and world positions differ: a child at (1, 2, 3) stands at
    // (1, 7, 3) in the world. LookAt takes a world point, while the moves work in local space.
    parent->transform()->localPosition(Vector3(0, 5, 0));
    struct Case {
        const char* what;
        std::function<Tween(Transform*)> start;
        std::function<bool(Transform*)> atTarget;
    };
    const Vector3 point(10, 2.5f, 7);
    // Results are compared with ==, because the last step must set the target itself; start plus
    // difference can miss it by a rounding. LookAt is checked by the remaining angle, since its
    // result is a direction and not a given value.
    const Case cases[] = {
        {"LocalMove", [](Transform* x) { return Tween::LocalMove(x, Vector3(0.3f, -0.7f, 0.1f), 0.5f); },
         [](Transform* x) { return x->localPosition() == Vector3(0.3f, -0.7f, 0.1f); }},
        {"LocalMoveY", [](Transform* x) { return Tween::LocalMoveY(x, 2 - 0.3f, 0.5f); },
         [](Transform* x) { return x->localPosition() == Vector3(1, 2 - 0.3f, 3); }},
        {"Scale", [](Transform* x) { return Tween::Scale(x, Vector3(3), 0.5f); },
         [](Transform* x) { return x->localScale() == Vector3(3); }},
        {"ScaleY", [](Transform* x) { return Tween::ScaleY(x, 0.001f, 0.5f); },
         [](Transform* x) { return x->localScale() == Vector3(1, 0.001f, 1); }},
        {"LocalRotate", [](Transform* x) { return Tween::LocalRotate(x, Vector3(-90, 0, 0), 0.5f); },
         [](Transform* x) { return x->localRotation() == glm::normalize(Euler(-90, 0, 0)); }},
        {"LookAt", [point](Transform* x) { return Tween::LookAt(x, point, 0.5f); },
         [point](Transform* x) { return Angle(x->forward(), point - x->position()) < 0.05f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new transform for each case, so no case starts from values that another one left.
        Transform* x = GameObject::Create("Target", parent->transform())->transform();
        x->localPosition(Vector3(1, 2, 3));
        int completed = 0;
        Tween tw = c.start(x).OnComplete([&] { ++completed; });
        ASSERT_TRUE(tw.IsActive());
        // Half way at 15 frames, and after 29 frames, about 0.483 s, still not complete.
        for (int i = 0; i < 15; ++i) engine.Step(1.f / 60);
        EXPECT_FALSE(c.atTarget(x));
        for (int i = 0; i < 14; ++i) engine.Step(1.f / 60);
        EXPECT_EQ(completed, 0);
        engine.Step(1.f / 60); // 30 frames of 1/60 s make 0.5 s, give or take a rounding
        // The sum of thirty steps may fall just short of 0.5, so one more step makes the end
        // certain.
        engine.Step(1.f / 60);
        EXPECT_TRUE(c.atTarget(x));
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(tw.IsActive());
        for (int i = 0; i < 10; ++i) engine.Step(1.f / 60);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, OutQuadByDefaultAndTweensOfOneTargetRunTogether) {
    Tween::LocalMoveX(t, 5, 1);
    Tween::LocalMoveZ(t, 7, 1).SetEase(Ease::Linear);
    // x runs from 1 to 5 and z from 3 to 7. At half time out-quad gives 1 - 0.5 * 0.5 = 0.75, so x
    // is 4, while linear z is 5.
    Frames(4);                                            // half way
    EXPECT_FLOAT_EQ(t->localPosition().x, 1 + 4 * 0.75f); // out-quad covers 3/4 in half the time
    EXPECT_FLOAT_EQ(t->localPosition().z, 5.f);
    EXPECT_EQ(t->localPosition().y, 2.f);
    Frames(4);
    EXPECT_EQ(t->localPosition(), Vector3(5, 2, 7));
    EXPECT_EQ(AnimationSystem::Get().tweenCount(), 0u);
}

TEST_F(TweenTest, TweensStandStillAtTimeScaleZero) {
    int completed = 0;
    Tween::LocalMoveY(t, 0, 0.25f).OnComplete([&] { ++completed; });
    Tween::Scale(t, Vector3(2), 0); // even an instant tween waits for time to pass
    Frames(1);
    const Vector3 p = t->localPosition();
    Time::timeScale(0);
    Frames(20);
    EXPECT_EQ(t->localPosition(), p);
    EXPECT_EQ(t->localScale(), Vector3(2));
    // Started while time stands still, so even with no duration it must wait for the first frame
    // with time in it.
    Tween::ScaleX(t, 9, 0);
    Frames(5);
    EXPECT_EQ(t->localScale().x, 2.f);
    EXPECT_EQ(completed, 0);
    Time::timeScale(1);
    // The move had used 0.125 s of its 0.25 s before the stop, so one frame finishes it.
    Frames(1);
    EXPECT_EQ(t->localPosition().y, 0.f);
    EXPECT_EQ(t->localScale().x, 9.f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
    int completed = 0;
    Tween tw = Tween::LocalMoveZ(t, 10, 0.5f).OnComplete([&] { ++completed; });
    GameObject* owner = GameObject::Create("Road");
    // The moved object stays alive here; only the linked owner goes, and that must end the tween
    // as well.
    Tween linked =
        Tween::LocalMoveX(GameObject::Create("Bean")->transform(), 4, 0.5f).SetLink(owner).OnComplete([&] {
            ++completed;
        });
    Frames(2);
    Destroy(t->gameObject());
    DestroyImmediate(owner);
    // Together with the first two frames this is 1.25 s, well past both durations, so a surviving
    // tween would have called back.
    Frames(8);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_EQ(AnimationSystem::Get().tweenCount(), 0u);
    tw.OnComplete([] {}).Kill(); // an ended handle ignores calls
}

TEST_F(TweenTest, CallbacksMayChainTweensAndKillStopsWithoutCallback) {
    std::vector<std::string> order;
    Tween::LocalMoveY(t, 1, 0.25f).OnComplete([&] {
        order.push_back("down");
        // Starts a tween on the same target from within the callback, while the system is still
        // busy with the one that just ended.
        Tween::LocalMoveY(t, 2, 0.25f).OnComplete([&] { order.push_back("up"); });
    });
    Frames(2);
    EXPECT_EQ(order, std::vector<std::string>{"down"});
    EXPECT_EQ(t->localPosition().y, 1.f);
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"down", "up"}));

    int completed = 0;
    Tween a = Tween::Scale(t, Vector3(5), 1).OnComplete([&] { ++completed; });
    Tween::ScaleX(t, 5, 1).OnComplete([&] { ++completed; });
    Frames(1);
    a.Kill();
    // Ends whatever still runs on the target and returns how many that was. It is 1, not 2,
    // because the first tween is already gone.
    EXPECT_EQ(Tween::Kill(t), 1);
    Frames(10);
    EXPECT_EQ(completed, 0);

    LogCapture log;
    // A null target gives an inactive handle and a logged error, so callers can go on chaining
    // calls on it.
    EXPECT_FALSE(Tween::LocalMove(nullptr, Vector3(0), 1).IsActive());
    EXPECT_TRUE(log.Contains("Tween.LocalMove: no target"));
}
