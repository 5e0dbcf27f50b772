#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

struct Waiter : Component {
    PEA_COMPONENT(Waiter, Component)
    std::vector<std::string> trace;
    int fixedSteps = 0;
    int ticks = 0;
    bool flag = false;
    void FixedUpdate() override { ++fixedSteps; }
    void Tick() { ++ticks; }
    int tocks = 0;
    void Tock() { ++tocks; }
    Routine WaitSeconds(float s) {
        trace.push_back("begin");
        co_await Seconds(s);
        trace.push_back("after " + std::to_string(Time::frameCount()));
    }
    Routine WaitFlagThenFrame() {
        co_await Until([this] { return flag; });
        trace.push_back("flag");
        co_await NextFrame();
        trace.push_back("frame");
    }
    Routine Child() {
        trace.push_back("child");
        co_await Seconds(0.05f);
        trace.push_back("child done");
    }
    Routine Parent() {
        co_await Child();
        trace.push_back("parent done");
    }
};
PEA_REGISTER(Waiter) { t.Operation("Tick", &Waiter::Tick); }

// Starts a routine from its own hooks, as game code does, and records the frames it sees.
struct SelfStarter : Component {
    PEA_COMPONENT(SelfStarter, Component)
    std::vector<std::string> trace;
    bool fromStart = true;
    bool startedInUpdate = false;
    float seconds = -1; // a Seconds wait instead of NextFrame when set
    Routine Frames() {
        trace.push_back("began " + std::to_string(Time::frameCount()));
        if (seconds >= 0) co_await Seconds(seconds);
        else co_await NextFrame();
        trace.push_back("resumed " + std::to_string(Time::frameCount()));
    }
    void Start() override {
        if (fromStart) StartCoroutine(Frames());
    }
    void Update() override {
        if (!fromStart && !startedInUpdate) {
            startedInUpdate = true;
            StartCoroutine(Frames());
        }
    }
};
PEA_REGISTER(SelfStarter) {}

struct TimeTest : ::testing::Test {
    Engine engine;
    Waiter* w = GameObject::Create("w")->AddComponent<Waiter>();
};

} // namespace

TEST_F(TimeTest, FixedStepsPerFrameFollowScaledTime) {
    struct Case {
        float frame, scale;
        int frames, steps;
        float fixedStep = 0.02f;
    } cases[] = {
        {1.f / 60, 1, 60, 50}, // 50 steps in a second, whatever the frame rate
        {1.f / 30, 1, 30, 50},
        {0.02f, 1, 10, 10},
        {0.05f, 1, 4, 10},
        {1.f / 60, 0.5f, 60, 25},
        {1.f / 60, 0, 60, 0}, // paused: no physics
        {1.f, 1, 3, 50},      // a long frame counts as 1/3 s
        // Steps whose sums are inexact in binary: three 1/60 s steps fill a 0.05 s frame.
        {0.05f, 1, 1, 3, 1.f / 60},
        {0.05f, 1, 20, 60, 1.f / 60},
        {1.f / 60, 1, 60, 60, 1.f / 60},
        {0.1f, 1, 10, 100, 0.01f},
    };
    for (auto& c : cases) {
        Engine e;
        auto* x = GameObject::Create("x")->AddComponent<Waiter>();
        e.time.timeScale = c.scale;
        e.time.fixedDeltaTime = c.fixedStep;
        for (int i = 0; i < c.frames; ++i) e.Step(c.frame);
        EXPECT_EQ(x->fixedSteps, c.steps)
            << "frame " << c.frame << " scale " << c.scale << " step " << c.fixedStep;
    }
}

TEST_F(TimeTest, DeltaTimeIsScaledAndClamped) {
    engine.time.timeScale = 0.5f;
    engine.Step(1.f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 3.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f);
    EXPECT_NEAR(Time::time(), 0.5f / 3.f, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 1.f, 1e-6);
}

TEST_F(TimeTest, RoutineWaitsFreezeWhilePausedAndEndOnDeactivation) {
    w->StartCoroutine(w->WaitSeconds(0.1f));
    EXPECT_EQ(w->trace, (std::vector<std::string>{"begin"})); // runs to its first wait at once
    engine.RunFrames(3);
    Time::timeScale(0);
    engine.RunFrames(100);
    EXPECT_EQ(w->trace.size(), 1u);
    Time::timeScale(1);
    engine.RunFrames(3); // 0.1 s = 6 frames of 1/60 s in all
    ASSERT_EQ(w->trace.size(), 2u);
    EXPECT_EQ(w->trace[1], "after 106");

    auto h = w->StartCoroutine(w->WaitSeconds(0.05f));
    EXPECT_TRUE(h.running());
    w->gameObject()->SetActive(false);
    EXPECT_FALSE(h.running());
    w->gameObject()->SetActive(true);
    engine.RunFrames(10);
    EXPECT_EQ(w->trace.size(), 3u); // "begin" only; the wait never finished
}

TEST_F(TimeTest, DisablingTheComponentKeepsItsRoutines) {
    auto h = w->StartCoroutine(w->WaitSeconds(0.05f));
    w->enabled(false);
    engine.RunFrames(5);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(w->trace.back().rfind("after", 0), 0u);
}

TEST_F(TimeTest, UntilAndNextFrameAndChildRoutines) {
    w->StartCoroutine(w->WaitFlagThenFrame());
    engine.RunFrames(3);
    EXPECT_TRUE(w->trace.empty());
    w->flag = true;
    engine.RunFrames(1);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"flag"}));
    engine.RunFrames(1);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"flag", "frame"}));

    // Already true: the routine goes straight on in the frame that started it, so a
    // value it sets is there before anything else runs this frame.
    w->trace.clear();
    w->StartCoroutine(w->WaitFlagThenFrame());
    EXPECT_EQ(w->trace, (std::vector<std::string>{"flag"}));
    engine.RunFrames(1);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"flag", "frame"}));

    w->trace.clear();
    w->StartCoroutine(w->Parent());
    EXPECT_EQ(w->trace, (std::vector<std::string>{"child"}));
    engine.RunFrames(4);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"child", "child done", "parent done"}));
}

TEST_F(TimeTest, StartingARoutineOnAnInactiveObjectLogsAndDoesNothing) {
    w->gameObject()->SetActive(false);
    LogCapture log;
    auto h = w->StartCoroutine(w->WaitSeconds(0.f));
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(w->trace.empty());
    EXPECT_EQ(log.ErrorCount(), 1);
}

// Calls are told apart by the member they call or the operation they name.
TEST_F(TimeTest, DelayedCallsAreCancelledByTheirOwnKey) {
    w->Invoke(&Waiter::Tick, 0.1f);
    w->InvokeRepeating(&Waiter::Tock, 0.1f, 0.1f);
    w->Invoke("Tick", 0.1f);
    w->CancelInvoke(&Waiter::Tick);
    EXPECT_FALSE(w->IsInvoking(&Waiter::Tick));
    EXPECT_TRUE(w->IsInvoking(&Waiter::Tock));
    engine.RunFrames(13); // 0.216 s: the named call and two repeats
    EXPECT_EQ(w->ticks, 1);
    EXPECT_EQ(w->tocks, 2);
    w->CancelInvoke();
    EXPECT_FALSE(w->IsInvoking());
    engine.RunFrames(30);
    EXPECT_EQ(w->tocks, 2);
}

TEST_F(TimeTest, DelayedCallsRunWhileInactiveAndDropWithTheComponent) {
    w->Invoke(&Waiter::Tick, 0.1f);
    w->gameObject()->SetActive(false);
    engine.RunFrames(5);
    EXPECT_EQ(w->ticks, 0);
    EXPECT_TRUE(w->IsInvoking(&Waiter::Tick));
    engine.RunFrames(1);
    EXPECT_EQ(w->ticks, 1);
    EXPECT_FALSE(w->IsInvoking(&Waiter::Tick));

    w->Invoke("Tick", 0.f);
    engine.RunFrames(1);
    EXPECT_EQ(w->ticks, 2);

    w->Invoke(&Waiter::Tick, 0.05f);
    Time::timeScale(0);
    engine.RunFrames(20);
    EXPECT_EQ(w->ticks, 2);
    Time::timeScale(1);
    Destroy(w);
    engine.RunFrames(10); // the call is dropped with the component: nothing runs, nothing crashes
    EXPECT_EQ(RoutineScheduler::Current().pendingCalls(), 0u);
}

TEST_F(TimeTest, SendMessageCallsTheNamedOperationOnEveryComponentWithIt) {
    auto* second = w->gameObject()->AddComponent<Waiter>();
    EXPECT_EQ(w->gameObject()->SendMessage("Tick"), 2);
    EXPECT_EQ(w->gameObject()->SendMessage("NoSuchOperation"), 0);
    EXPECT_EQ(w->ticks, 1);
    EXPECT_EQ(second->ticks, 1);
}

TEST_F(TimeTest, ARoutineStartedInsideAFrameResumesFromNextFrameInTheNextFrame) {
    for (bool fromStart : {true, false}) {
        SCOPED_TRACE(fromStart ? "from Start" : "from Update");
        Engine e;
        auto* x = GameObject::Create("x")->AddComponent<SelfStarter>();
        x->fromStart = fromStart;
        e.RunFrames(3);
        EXPECT_EQ(x->trace, (std::vector<std::string>{"began 1", "resumed 2"}));
    }
}

// Waits, delayed calls and delayed destruction are measured on scaled time from
// when they start, however far the unscaled clock ran ahead during an earlier pause.
TEST_F(TimeTest, TimedWaitsStartedAfterAPauseEndAfterTheirScaledSeconds) {
    Time::timeScale(0);
    engine.RunFrames(120); // two seconds of unscaled time, none of game time
    Time::timeScale(1);
    auto* x = GameObject::Create("x")->AddComponent<SelfStarter>();
    x->seconds = 0.1f;
    w->Invoke(&Waiter::Tick, 0.1f);
    Ref<GameObject> doomed = GameObject::Create("doomed");
    Destroy(doomed.get(), 0.1f);
    engine.RunFrames(5);
    EXPECT_EQ(w->ticks, 0);
    EXPECT_TRUE(doomed);
    engine.RunFrames(3);
    EXPECT_EQ(x->trace, (std::vector<std::string>{"began 121", "resumed 127"})); // 6 frames of 1/60 s
    EXPECT_EQ(w->ticks, 1);
    EXPECT_FALSE(doomed);
}
