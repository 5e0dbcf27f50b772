// The clip player and the clip events it fires.
#include "AnimTestKit.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace pea;
using namespace pea::animtest;

namespace {

// Builds a one-second clip without curves whose events differ only in their letter, so a list of
// calls shows which event fired. The times 0, 0.25, 0.5 and 1 are exact in binary, so frames of
// 0.125 s land on them without rounding.
std::shared_ptr<AnimationClip> EventClip(bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "Beat";
    c->loop = loop;
    c->length = 1;
    c->AddEvent(0, "Say", "a");
    c->AddEvent(0.25f, "Say", "b");
    c->AddEvent(0.5f, "Say", "c");
    c->AddEvent(1, "Say", "d");
    return c;
}

// The player has no clip when it is added, so nothing plays until a test assigns one. The Hat
// child is there for tracks that address a child by path.
struct ClipPlayerTest : AnimWorld {
    GameObject* go = nullptr;
    Animation* player = nullptr;
    void SetUp() override {
        AnimWorld::SetUp();
        go = GameObject::Create("Prop");
        GameObject::Create("Hat", go->transform());
        go->AddComponent<EventProbe>();
        player = go->AddComponent<Animation>();
    }
    // Hands over the recorded calls and leaves the list empty, so each check sees only what
    // happened since the one before.
    std::vector<std::string> Calls() { return std::exchange(g_calls, {}); }
};

} // namespace

TEST_F(ClipPlayerTest, EventsFireOncePerPassInTimeOrderForSmallAndLargeFrames) {
    struct Case {
        const char* what;
        bool loop;
        float frame;
        float speed;
        int frames;
        std::vector<std::string> calls;
    };
    // An event fires in the frame whose time span reaches it. With frames of 0.3125 s the clip
    // time goes 0.3125, 0.625, 0.9375, 1.25: a and b fall in frame 1, c in frame 2, nothing in
    // frame 3 and d in frame 4.
    const Case cases[] = {
        {"small frames, once", false, 0.125f, 1, 10, {"1:Say=a", "2:Say=b", "4:Say=c", "8:Say=d"}},
        {"large frames, once", false, 0.3125f, 1, 6, {"1:Say=a", "1:Say=b", "2:Say=c", "4:Say=d"}},
        // Reaching the end of a pass exactly starts the next one, whose time-0 event fires with it.
        {"small frames, looping",
         true,
         0.125f,
         1,
         10,
         {"1:Say=a", "2:Say=b", "4:Say=c", "8:Say=d", "8:Say=a", "10:Say=b"}},
        // 1.25 passes a frame: every event of each pass crossed, in order.
        {"frames longer than a pass",
         true,
         0.3125f,
         4,
         2,
         {"1:Say=a", "1:Say=b", "1:Say=c", "1:Say=d", "1:Say=a", "1:Say=b", "2:Say=c", "2:Say=d", "2:Say=a",
          "2:Say=b", "2:Say=c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine world; // frame numbers start at 1 in each case
        GameObject* obj = GameObject::Create("Drum");
        obj->AddComponent<EventProbe>();
        auto* p = obj->AddComponent<Animation>();
        p->playAutomatically = false;
        p->clip = EventClip(c.loop);
        ASSERT_TRUE(p->Play());
        // Speed belongs to the clip's state in the player, not to the shared clip.
        p->State("Beat")->speed = c.speed;
        // SetUp clears the list once per test, so without this the calls of the previous case
        // would still be in it.
        g_calls.clear();
        for (int i = 0; i < c.frames; ++i) world.Step(c.frame);
        EXPECT_EQ(g_calls, c.calls);
        // Both once cases run past the clip's length of 1 s (1.25 s and 1.875 s), so they must
        // have stopped by themselves, while the looping ones go on.
        EXPECT_EQ(p->isPlaying(), c.loop);
    }
}

TEST_F(ClipPlayerTest, EventsCallTheNamedOperationOnEveryComponentThatHasIt) {
    // With two probes on one object each event should arrive twice, first at the component that
    // was added first. The tag tells their records apart.
    auto* second = go->AddComponent<EventProbe>();
    second->tag = "second";
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Hooks";
    // Frames of 0.125 s reach one event each: 0.1 in frame 1, 0.2 in frame 2, 0.3 in frame 3 and
    // 0.4 in frame 4.
    clip->AddEvent(0.1f, "Peak");
    clip->AddEvent(0.2f, "Index", "2");
    clip->AddEvent(0.3f, "Nobody");
    clip->AddEvent(0.4f, "Index", "two");
    player->clip = clip;
    LogCapture log;
    player->Play();
    Frames(4);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"1:Peak", "1:second.Peak", "2:Index=2", "2:second.Index=2"}));
    // Still 2, because an argument that does not convert means Index is not called at all.
    EXPECT_EQ(second->lastIndex, 2);
    // An operation nobody has is reported once, naming the clip and the object.
    EXPECT_EQ(log.Count("clip \"Hooks\" calls \"Nobody\""), 1);
    EXPECT_TRUE(log.Contains("\"Prop\""));
    EXPECT_TRUE(log.Contains("EventProbe.Index on \"Prop\": the argument \"two\" is not a whole number"));
    // Playing the clip again meets the same unknown operation, but the report is not repeated.
    player->Play();
    Frames(4);
    EXPECT_EQ(log.Count("calls \"Nobody\""), 1);
}

TEST_F(ClipPlayerTest, SpeedZeroPausesAClipWhereItIsUntilResumed) {
    auto clip = Resources::Load<AnimationClip>("Bean/BeanJump");
    player->clip = clip;
    player->Play();
    Frames(1);
    AnimationState* s = player->State("BeanJump");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->length(), 0.5f);
    // Frame 1 brought the clip to 0.125 s. Frames 2 to 6 pass without moving it, and a paused clip
    // still counts as playing.
    s->speed = 0;
    Frames(5);
    EXPECT_EQ(s->time(), 0.125f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 1.f);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(g_calls.empty());

    s->speed = 1;
    Frames(1);
    // Frame 7 is the first after resuming. It carries the clip from 0.125 s to 0.25 s, where the
    // Peak event lies.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"7:Peak"}));
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 2.f);
    // Play starts over but keeps the clip's speed.
    s->speed = 0;
    player->Play("BeanJump");
    Frames(2);
    EXPECT_EQ(s->time(), 0.f);
}

TEST_F(ClipPlayerTest, OnceClipEndsExactlyOnItsLastKeysAndChildrenMoveByPath) {
    player->clip = Resources::Load<AnimationClip>("Bean/BeanJump");
    player->clips = {Resources::Load<AnimationClip>("Bean/BeanRun")};
    player->Play();
    // Two frames reach 0.25 s, the middle of the clip, where Hat is half way through its turn to
    // 90 degrees.
    Frames(2);
    EXPECT_NEAR(go->transform()->Find("Hat")->localEulerAngles().y, 45.f, 1e-3f);
    // Five frames make 0.625 s, past the clip's 0.5 s. The pose must be that of the last keys, not
    // one beyond them or one left from the frame before.
    Frames(3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(go->transform()->localPosition().y, 0.f);
    EXPECT_NEAR(go->transform()->Find("Hat")->localEulerAngles().y, 90.f, 1e-3f);

    // Playing another clip stops the first; Stop leaves the pose where it is.
    ASSERT_TRUE(player->Play("BeanRun"));
    EXPECT_FALSE(player->IsPlaying("BeanJump"));
    Frames(1);
    // Half of the run's rise. Had the first clip still been playing, it would have written this
    // position too.
    EXPECT_EQ(go->transform()->localPosition().y, 0.5f);
    player->Stop();
    Frames(2);
    EXPECT_EQ(go->transform()->localPosition().y, 0.5f);
    EXPECT_EQ(player->GetClipCount(), 2);

    LogCapture log;
    EXPECT_FALSE(player->Play("Dance"));
    EXPECT_TRUE(log.Contains("\"Prop\" has no clip \"Dance\""));
}

TEST_F(ClipPlayerTest, PlaysItsDefaultClipWhenEnabledAndReportsMissingChildren) {
    GameObject* other = GameObject::Create("Bare"); // no Hat child
    auto* p = other->AddComponent<Animation>();
    p->clip = Resources::Load<AnimationClip>("Bean/BeanJump");
    LogCapture log;
    // The clip was assigned after the component was added, so the object is switched off and on to
    // go through enabling again with a clip in place.
    other->SetActive(false);
    other->SetActive(true); // enabling plays the default clip
    EXPECT_TRUE(p->isPlaying());
    Frames(2);
    EXPECT_EQ(other->transform()->localPosition().y, 2.f); // the tracks that bind still play
    // One report for two frames: a missing child is not reported every frame.
    EXPECT_EQ(log.Count("animates \"Hat\", which \"Bare\" does not have"), 1);
}

TEST_F(ClipPlayerTest, AnEventThatDestroysItsObjectStopsTheRestOfTheFrame) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Boom";
    clip->AddEvent(0.1f, "Peak");
    // Shares its time with Peak, so it is due in the same frame and must be dropped once Peak has
    // destroyed the object.
    clip->AddEvent(0.1f, "Say", "after");
    // The curve gives the player a transform to animate in the very frame in which that transform
    // disappears.
    clip->SetCurve("", ClipProperty::Position, 0, {{{0, 0}, {1, 1}}});
    go->GetComponent<EventProbe>()->destroyOwnerOnPeak = true;
    player->clip = clip;
    player->Play();
    // The raw pointer would dangle after the destruction, whereas a Ref turns false, so it can be
    // checked.
    Ref<GameObject> ref(go);
    Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1:Peak"}));
}
