/*
 * Drives scene loading, unloading and launch hooks through the static SceneManager calls and
 * checks what is loaded after each step. A LoadScene made between frames is complete on return,
 * while asynchronous and in-frame requests take effect as RunFrames steps the engine. ProbeLink
 * components in the loaded scenes append their hook calls to one static trace, which tests empty
 * with Take before the step they measure. The launch tests write to file-level variables, so they
 * reset them before use.
 */
#include "SceneFixture.h"

#include "engine/core/Log.h"
#include "engine/scene/LaunchHooks.h"
#include "engine/scene/SceneManager.h"

#include <chrono>
#include <thread>

using namespace pea;
using namespace pea::test;

namespace {

struct SceneManagerTest : SceneFixture {
    using Names = std::vector<std::string>;
    static Names Loaded() { return SceneManager::GetLoadedSceneNames(); }
    // Null when the scene lookup finds nothing, so a test can assert on the object alone. The name
    // may be a path from a root object, such as "Level/Player".
    static GameObject* Root(const std::string& scene, const std::string& name) {
        Scene* s = SceneManager::GetSceneByName(scene);
        return s ? FindPath(*s, name) : nullptr;
    }
    // Hands back the trace and empties the shared one in the same step, so the next call sees just
    // the hooks that ran in between.
    static Names Take() { return std::exchange(ProbeLink::Trace(), {}); }
};

int g_launches = 0;
void CountLaunch() { ++g_launches; }
void ThrowingLaunch() { throw std::runtime_error("no host"); }
void ProbeLaunch() {}
PEA_ON_LAUNCH(ProbeLaunch);
std::vector<std::string> g_activeAtLaunch;
// A start-up check of the kind the game makes: go to "Start" unless the game began there.
void StartUpCheck() {
    // Noted before the load below, so the entry is the scene the launch began with, not the one
    // the check moves to.
    g_activeAtLaunch.push_back(SceneManager::GetActiveScene().name());
    if (SceneManager::GetActiveScene().name() != "Start") SceneManager::LoadScene("Start");
}

} // namespace

TEST_F(SceneManagerTest, LoadReplacesTheLoadedScenesButKeepsSurvivors) {
    ASSERT_TRUE(SceneManager::LoadScene("Start"));
    EXPECT_EQ(Loaded(), Names{"Start"});
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    // Held as Ref because the second load destroys one of the two: a Ref turns false once its
    // object is gone, where a raw pointer would dangle.
    Ref<GameObject> manager = Root("Start", "Manager");
    Ref<GameObject> menu = Root("Start", "Menu");
    ASSERT_TRUE(manager && menu);
    EXPECT_EQ(menu->GetComponent<ProbeLink>()->other.get(), manager.get());
    DontDestroyOnLoad(manager.get());
    // Lets the Start calls of the first scene happen now, so Take drops them and the next trace
    // holds just what the second load causes.
    engine.RunFrames(1);
    Take();

    ASSERT_TRUE(SceneManager::LoadScene("Level"));
    EXPECT_EQ(Loaded(), Names{"Level"});
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_FALSE(menu);
    ASSERT_TRUE(manager);
    // The survivor now belongs to the persistent scene, which the list of loaded names above
    // leaves out.
    EXPECT_EQ(manager->scene(), &engine.PersistentScene());
    // The old scene's object is destroyed before the new scene wakes, and Start waits for the next
    // frame.
    EXPECT_EQ(Take(), (Names{"Menu.OnDestroy", "Level.Awake", "Player.Awake", "Spawner.Awake"}));
    engine.RunFrames(1);
    EXPECT_EQ(Take(), (Names{"Level.Start", "Player.Start", "Spawner.Start"}));
}

TEST_F(SceneManagerTest, AdditiveLoadHeldAtNinetyPercentActivatesWhenAllowed) {
    ASSERT_TRUE(SceneManager::LoadScene("Start"));
    engine.RunFrames(1);
    Take();
    auto op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    // Must be set before a frame runs: without the hold, a single RunFrames would activate the
    // scene.
    op->allowSceneActivation(false);
    EXPECT_LT(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());

    for (int frame = 0; frame < 5; ++frame) {
        engine.RunFrames(1);
        EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "frame " << frame;
        EXPECT_FALSE(op->isDone());
    }
    EXPECT_EQ(Loaded(), Names{"Start"});
    // The two found belong to Start. The held scene's components must not turn up in searches
    // before activation.
    EXPECT_EQ(FindObjectsOfType<ProbeLink>().size(), 2u) << "held objects are out of sight";
    EXPECT_TRUE(Take().empty()) << "nothing of the held scene wakes";

    op->allowSceneActivation(true);
    // Giving leave does not activate by itself; the scene wakes in the next frame.
    engine.RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_TRUE(op->error().empty());
    EXPECT_EQ(Loaded(), (Names{"Start", "Level"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start") << "an additive load leaves the active scene";
    EXPECT_EQ(Take(), (Names{"Level.Awake", "Player.Awake", "Spawner.Awake"}));
    GameObject* player = Root("Level", "Level/Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->GetComponent<ProbeLink>()->peer.get(),
              Root("Level", "Level")->GetComponent<ProbeLink>());
}

TEST_F(SceneManagerTest, UnloadEmptiesEveryHandleToTheScene) {
    ASSERT_TRUE(SceneManager::LoadScene("Start"));
    SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    // One frame is enough here. BackgroundParsingIsPolledWhenNotWaitedFor clears waitForWorkers
    // and may need many.
    engine.RunFrames(1);
    ASSERT_EQ(Loaded(), (Names{"Start", "Level"}));
    Ref<GameObject> player = Root("Level", "Level/Player");
    // Spawner refers to a prefab template rather than an object placed in the scene, so this
    // handle checks that templates are released too.
    Ref<GameObject> bean = Root("Level", "Spawner")->GetComponent<ProbeLink>()->other;
    ASSERT_TRUE(player && bean);
    Take();

    auto op = SceneManager::UnloadSceneAsync("Level");
    EXPECT_FALSE(op->isDone());
    // Unloading has two stages: the name leaves the list at once, while the objects live on until
    // the frame ends.
    EXPECT_EQ(Loaded(), Names{"Start"}) << "an unloading scene no longer counts";
    EXPECT_TRUE(player) << "objects go at the end of the frame";
    engine.RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(player);
    EXPECT_FALSE(bean) << "the scene's prefab templates go with it";
    EXPECT_EQ(engine.Scenes().size(), 1u);
    auto trace = Take();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Player.OnDestroy"), trace.end());

    LogCapture log;
    // With nothing left to unload, the caller still gets an operation, already done and carrying
    // an error, instead of null.
    auto again = SceneManager::UnloadSceneAsync("Level");
    EXPECT_TRUE(again->isDone());
    EXPECT_FALSE(again->error().empty());
    EXPECT_TRUE(log.Contains("no loaded scene is named \"Level\""));
}

TEST_F(SceneManagerTest, ASceneThatFailsToLoadLeavesTheLoadedOnes) {
    ASSERT_TRUE(SceneManager::LoadScene("Start"));
    // A file with a bad field, a name without a file, and a path in place of a plain name: each
    // must be refused with a logged error.
    for (const char* name : {"Broken", "Missing", "../scenes/Start"}) {
        LogCapture log;
        EXPECT_FALSE(SceneManager::LoadScene(name)) << name;
        EXPECT_EQ(Loaded(), Names{"Start"}) << name;
        EXPECT_GE(log.ErrorCount(), 1) << name;
    }
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("Broken", LoadSceneMode::Additive);
    engine.RunFrames(1);
    EXPECT_TRUE(op->isDone());
    // The operation carries a summary with the error count; the file, line, object and field are
    // found in the log.
    EXPECT_EQ(op->error(), "scene \"Broken\" did not load: 1 error");
    EXPECT_TRUE(
        log.Contains("assets/scenes/Broken.json:4: object 2 \"Bad\", component ProbeLink, field value:"));
    EXPECT_EQ(Loaded(), Names{"Start"});
    // Done without a frame being run: a missing scene is settled when it is asked for.
    EXPECT_TRUE(SceneManager::LoadSceneAsync("Missing")->isDone());
}

TEST_F(SceneManagerTest, ALoadAskedForInsideAFrameWaitsForItsEnd) {
    ASSERT_TRUE(SceneManager::LoadScene("Switcher"));
    Ref<GameObject> sw = Root("Switcher", "Switch");
    engine.RunFrames(1);
    auto trace = Take();
    // The entry has no "(refused)" and still names Switcher as active, so the load was accepted
    // but had not happened yet. By the end of that same frame Level has replaced it.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "asked Level in Switcher"), trace.end())
        << ::testing::PrintToString(trace);
    EXPECT_FALSE(sw);
    EXPECT_EQ(Loaded(), Names{"Level"});
}

TEST_F(SceneManagerTest, ActiveSceneAndSceneList) {
    ASSERT_TRUE(SceneManager::LoadScene("Start"));
    ASSERT_TRUE(SceneManager::LoadScene("Level", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1)->name(), "Level");
    EXPECT_TRUE(SceneManager::SetActiveScene(*SceneManager::GetSceneByName("Level")));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    GameObject* made = GameObject::Create("made at run time");
    // New objects go into the active scene, so this one follows the change made just above.
    EXPECT_EQ(made->scene()->name(), "Level");
    LogCapture log;
    // With two scenes the valid indices are 0 and 1; index 2 gives null and one logged error.
    EXPECT_EQ(SceneManager::GetSceneAt(2), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST(LaunchHooksTest, RunOnceInOrderAndSurviveAThrowingHook) {
    LaunchHooks hooks;
    g_launches = 0;
    hooks.Add("CountLaunch", &CountLaunch);
    hooks.Add("ThrowingLaunch", &ThrowingLaunch);
    hooks.Add("CountLaunch", &CountLaunch);
    LogCapture log;
    // The same function added twice is kept twice, and the throwing hook counts as run without
    // stopping the one after it: three hooks, two of them counting.
    EXPECT_EQ(hooks.RunOnce(), 3);
    EXPECT_EQ(g_launches, 2);
    EXPECT_TRUE(log.Contains("launch hook ThrowingLaunch failed: no host"));
    EXPECT_EQ(hooks.RunOnce(), 0);
    EXPECT_EQ(g_launches, 2);

    auto& program = LaunchHooks::Program().hooks();
    EXPECT_TRUE(std::any_of(program.begin(), program.end(), [](auto& e) { return e.name == "ProbeLaunch"; }))
        << "PEA_ON_LAUNCH registers with the program";
}

TEST_F(SceneManagerTest, LaunchHooksRunAfterTheFirstSceneHasLoadedAndSeeItActive) {
    struct Case {
        const char* first;
        std::vector<std::string> seen;
        bool ok;
        std::vector<std::string> loadedAfter;
    } cases[] = {
        {"Start", {"Start"}, true, {"Start"}}, // began at the start-up scene: nothing to do
        {"Level", {"Level"}, true, {"Start"}}, // began elsewhere: the check moves on
        {"Missing", {}, false, {}},            // a first scene that does not load: no hook runs
    };
    for (const Case& c : cases) {
        LaunchHooks hooks;
        hooks.Add("StartUpCheck", &StartUpCheck);
        g_activeAtLaunch.clear();
        LogCapture log;
        // No frame is run here, so the load made by the hook is complete when Launch returns: in
        // the "Level" case the hook sees Level, yet Start is loaded afterwards.
        EXPECT_EQ(hooks.Launch(c.first), c.ok) << c.first;
        EXPECT_EQ(g_activeAtLaunch, c.seen) << c.first;
        if (c.ok) EXPECT_EQ(Loaded(), c.loadedAfter) << c.first;
        else EXPECT_TRUE(log.Contains("Missing")) << "the failed load says which scene";
    }
}

TEST_F(SceneManagerTest, BackgroundParsingIsPolledWhenNotWaitedFor) {
    engine.System<SceneSystem>().waitForWorkers = false;
    auto op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    op->allowSceneActivation(false);
    int frames = 0;
    // The limit keeps a stuck worker from hanging the test: after 2000 frames, with about 1 ms of
    // sleep each, the loop gives up and the check on 0.9 fails.
    while (op->progress() < 0.9f && frames < 2000) {
        engine.RunFrames(1);
        ++frames;
        if (op->progress() < 0.9f) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    op->allowSceneActivation(true);
    engine.RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(Loaded(), Names{"Level"});
}
