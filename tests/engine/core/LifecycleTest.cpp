/*
 * Steps an Engine through frames and checks which component hooks fire, and in what order. Tracer
 * appends its tag and the hook's name to the shared g_trace; Take returns that list and empties
 * it, so each check sees only what happened since the previous Take. Components added to an active
 * object from GameObject::Create wake at once, while those on a dormant object wait for
 * ActivateLoaded. Destruction, cloning and lookup are checked on the same objects, with Ref
 * handles showing what is still alive.
 */
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

std::vector<std::string> g_trace;

class Tracer : public Component {
    PEA_COMPONENT(Tracer, Component)
    std::string tag = "?";
    Ref<GameObject> victim; // destroyed from inside a hook when set
    bool deactivateVictimInAwake = false;
    void Awake() override {
        g_trace.push_back(tag + ".Awake");
        if (deactivateVictimInAwake && victim) victim->SetActive(false);
    }
    void OnEnable() override { g_trace.push_back(tag + ".OnEnable"); }
    void Start() override { g_trace.push_back(tag + ".Start"); }
    void Update() override {
        g_trace.push_back(tag + ".Update");
        if (victim && !deactivateVictimInAwake) {
            Destroy(victim.get());
            // The victim stays alive until the end of the frame, so the handle would still read as
            // set. Clearing it keeps a later Update from destroying the same object again.
            victim.reset();
        }
    }
    void LateUpdate() override { g_trace.push_back(tag + ".LateUpdate"); }
    void FixedUpdate() override { g_trace.push_back(tag + ".FixedUpdate"); }
    void OnDisable() override { g_trace.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(tag + ".OnDestroy"); }
};
PEA_REGISTER(Tracer) {
    t.Field("tag", &Tracer::tag);
    t.Field("victim", &Tracer::victim);
}

// The object is dormant so that the tag can be set before Awake runs. On an active object the
// trace would start with "?.Awake".
Tracer* MakeTraced(Scene& s, const std::string& tag, bool active = true) {
    GameObject* go = GameObject::CreateDormant(s, tag);
    go->SetActive(active);
    auto* t = go->AddComponent<Tracer>();
    t->tag = tag;
    return t;
}

// Another type for the start order: a Tracer by inheritance.
class SettledTracer : public Tracer {
    PEA_COMPONENT(SettledTracer, Tracer)
};
PEA_REGISTER(SettledTracer) {}

struct LifecycleTest : ::testing::Test {
    Engine engine;
    void SetUp() override { g_trace.clear(); }
    std::vector<std::string> Take() { return std::exchange(g_trace, {}); }
};

} // namespace

TEST_F(LifecycleTest, LoadRunsAllAwakesBeforeAnyStartAndDefersInactiveObjects) {
    Scene& s = engine.CreateScene("Test");
    Tracer* a = MakeTraced(s, "a");
    Tracer* b = MakeTraced(s, "b");
    Tracer* c = MakeTraced(s, "c", false);
    engine.ActivateLoaded({a->gameObject(), b->gameObject(), c->gameObject()});
    // Each object gets Awake and OnEnable together before the next one wakes. The inactive c gets
    // neither.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    engine.time.fixedDeltaTime = 1.f; // no physics step in this frame
    engine.Step(1.f / 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                "b.LateUpdate"}));

    c->gameObject()->SetActive(true);
    // Waking happens inside SetActive itself, while Start waits for the next Step, where it comes
    // ahead of that frame's updates.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    engine.Step(1.f / 60);
    auto t = Take();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), "c.Start");
}

TEST_F(LifecycleTest, StartStepsFollowTheStartOrderByTypeAndBaseAndKeepWakeOrderOtherwise) {
    struct Case {
        // Lower numbers start first, and types with no number of their own or from a base count as
        // 0: -10 puts s ahead of a and b, 10 puts it behind them. The nearest listed type wins:
        // with Tracer 4 and Component 9, s gets 4 and ties with a and b, where 9 would have put it
        // last. Its own 1 beats the 9 listed for Tracer.
        std::unordered_map<std::string, int> order;
        std::vector<std::string> starts;
    } cases[] = {
        {{}, {"a.Start", "s.Start", "b.Start"}},
        {{{"SettledTracer", -10}}, {"s.Start", "a.Start", "b.Start"}},
        {{{"SettledTracer", 10}}, {"a.Start", "b.Start", "s.Start"}},
        // Unlisted, the derived type takes its base's number; the plain ones tie and keep their order.
        {{{"Tracer", 4}, {"Component", 9}}, {"a.Start", "s.Start", "b.Start"}},
        {{{"Tracer", 9}, {"SettledTracer", 1}}, {"s.Start", "a.Start", "b.Start"}},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so no objects or start order carry over from the one before.
        Engine e;
        e.SetStartOrder(c.order);
        Scene& s = e.CreateScene("Test");
        Tracer* a = MakeTraced(s, "a");
        GameObject* so = GameObject::CreateDormant(s, "s");
        so->AddComponent<SettledTracer>()->tag = "s";
        Tracer* b = MakeTraced(s, "b");
        e.ActivateLoaded({a->gameObject(), so, b->gameObject()});
        e.time.fixedDeltaTime = 1.f;
        // Drops the Awake and OnEnable lines, so that the next trace begins with the Starts.
        Take();
        e.Step(1.f / 60);
        auto t = Take();
        // Keeps the three Starts and cuts off the updates. The min matters when fewer lines were
        // traced, since resize would otherwise pad the list with empty strings.
        t.resize(std::min<size_t>(t.size(), 3));
        EXPECT_EQ(t, c.starts) << "case " << (&c - cases);
    }
}

TEST_F(LifecycleTest, ActivationTogglesEnableHooksOnTheWholeHierarchy) {
    GameObject* parent = GameObject::Create("parent");
    auto* p = parent->AddComponent<Tracer>();
    p->tag = "p";
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* c = child->AddComponent<Tracer>();
    c->tag = "c";
    // These components woke inside AddComponent, before their tags were set, so their first lines
    // read "?.Awake" and "?.OnEnable". They are thrown away here.
    Take();
    parent->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    child->SetActive(false); // no change in the hierarchy: no hooks
    parent->SetActive(true);
    // Only p is enabled: the child was switched off itself in the meantime, so its parent coming
    // back does not reach it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnEnable"}));
    child->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
    c->enabled(false);
    // Setting the same value again must not fire a second OnDisable.
    c->enabled(false);
    c->enabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotStartOrUpdate) {
    GameObject* go = GameObject::CreateDormant(engine.ActiveScene(), "x");
    auto* t = go->AddComponent<Tracer>();
    t->tag = "x";
    t->enabled(false);
    engine.ActivateLoaded({go});
    // Two whole frames pass and the trace still holds nothing but Awake, so being disabled holds
    // back OnEnable, Start and the updates alike.
    engine.RunFrames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"x.Awake"}));
    // OnEnable fires right here, and the Start that was held back follows in the next frame.
    t->enabled(true);
    engine.RunFrames(1);
    auto tr = Take();
    ASSERT_GE(tr.size(), 3u);
    EXPECT_EQ(tr[0], "x.OnEnable");
    EXPECT_EQ(tr[1], "x.Start");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadEmpty) {
    GameObject* killer = GameObject::Create("killer");
    auto* k = killer->AddComponent<Tracer>();
    k->tag = "k";
    GameObject* victim = GameObject::Create("victim");
    GameObject* child = GameObject::Create("vchild", victim->transform());
    auto* v = victim->AddComponent<Tracer>();
    v->tag = "v";
    auto* vc = child->AddComponent<Tracer>();
    vc->tag = "vc";
    k->victim = victim;
    Ref<GameObject> hv(victim);
    Ref<Tracer> hc(vc);
    engine.time.fixedDeltaTime = 1.f;
    Take();
    engine.Step(1.f / 60);
    // The victim still updates in the frame it was destroyed, then goes at the end of it.
    auto t = Take();
    EXPECT_NE(std::find(t.begin(), t.end(), "v.LateUpdate"), t.end());
    // The last four lines show the order of teardown: the whole hierarchy is disabled, parent
    // first, before any OnDestroy runs. Taking end() - 4 needs at least four traced lines.
    EXPECT_EQ(std::vector<std::string>(t.end() - 4, t.end()),
              (std::vector<std::string>{"v.OnDisable", "vc.OnDisable", "v.OnDestroy", "vc.OnDestroy"}));
    EXPECT_FALSE(hv);
    EXPECT_FALSE(hc);
    // An empty handle can be tested like a null pointer, but reaching through it throws instead of
    // touching freed memory.
    EXPECT_THROW(hv->name(), MissingReference);
    engine.Step(1.f / 60);
    // A prefix check: in the following frame each traced line must come from the killer.
    for (auto& line : Take()) EXPECT_EQ(line.rfind("k.", 0), 0u) << line;
}

TEST_F(LifecycleTest, DestroyImmediateAndComponentDestroy) {
    GameObject* go = GameObject::Create("go");
    auto* t = go->AddComponent<Tracer>();
    t->tag = "t";
    Ref<Tracer> h(t);
    Destroy(t);
    // Destroy only schedules the removal, so the handle stays valid until the frame has run.
    // DestroyImmediate below empties its handle without a frame.
    EXPECT_TRUE(h);
    engine.RunFrames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(go->GetComponent<Tracer>(), nullptr);
    Ref<GameObject> g(go);
    DestroyImmediate(go);
    EXPECT_FALSE(g);
}

// A component that never woke has nothing to tear down: it gets no OnDestroy,
// however it goes, and never an Awake.
TEST_F(LifecycleTest, AComponentDestroyedBeforeItEverWokeGetsNeitherAwakeNorOnDestroy) {
    struct Case {
        const char* name;
        bool objectWokeBefore; // active once, then deactivated, before the component was added
        bool wholeObject;
        bool immediate;
    } cases[] = {
        {"component, end of frame", false, false, false}, {"component, at once", false, false, true},
        {"object, end of frame", false, true, false},     {"object, at once", false, true, true},
        {"woken object, component", true, false, false},  {"woken object, whole", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Create gives an object that is active until the next line switches it off. The dormant
        // one is made inactive before it is activated, so it has never been awake when the
        // component is added.
        GameObject* go = c.objectWokeBefore ? GameObject::Create("host")
                                            : GameObject::CreateDormant(engine.ActiveScene(), "host");
        go->SetActive(false);
        if (!c.objectWokeBefore) engine.ActivateLoaded({go}); // loaded inactive: never woke
        auto* t = go->AddComponent<Tracer>();
        t->tag = "late";
        engine.RunFrames(1);
        Take();
        if (c.wholeObject && c.immediate) DestroyImmediate(go);
        else if (c.wholeObject) Destroy(go);
        else if (c.immediate) DestroyImmediate(t);
        else Destroy(t);
        // Destroy needs this frame to take effect; after DestroyImmediate it only shows that
        // nothing is traced late.
        engine.RunFrames(1);
        EXPECT_EQ(Take(), std::vector<std::string>{});
    }
}

TEST_F(LifecycleTest, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
        const TypeInfo& GetType() const override { return Tracer::StaticType(); }
    };
    GameObject* go = GameObject::Create("bad");
    // Added ahead of the Tracer on the same object, so ok.Update in the trace shows that the throw
    // did not stop the components after it.
    go->AddComponent(std::make_unique<Thrower>());
    auto* ok = go->AddComponent<Tracer>();
    ok->tag = "ok";
    LogCapture log;
    Take();
    engine.RunFrames(1);
    // Thrower is registered under Tracer's type info, so it has the Update hook.
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_TRUE(log.Contains("\"bad\""));
    auto t = Take();
    EXPECT_NE(std::find(t.begin(), t.end(), "ok.Update"), t.end());
}

TEST_F(LifecycleTest, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* tmpl = GameObject::Create("tmpl");
    GameObject* inner = GameObject::Create("inner", tmpl->transform());
    inner->transform()->localPosition({1, 2, 3});
    auto* a = tmpl->AddComponent<Tracer>();
    a->tag = "a";
    // One reference points inside the template and the other outside it. The copy's a must refer
    // to the copied inner, while the copy's b must still refer to the same outside object.
    a->victim = inner;
    auto* b = inner->AddComponent<Tracer>();
    b->tag = "b";
    b->victim = outside;
    Take();
    GameObject* copy = Instantiate(tmpl);
    ASSERT_NE(copy, tmpl);
    // The tags read a and b, not "?", so the values were already copied when Awake ran on the
    // clone.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    auto* ca = copy->GetComponent<Tracer>();
    Transform* cinner = copy->transform()->Find("inner");
    ASSERT_TRUE(cinner);
    EXPECT_EQ(ca->victim.get(), cinner->gameObject());
    EXPECT_EQ(cinner->GetComponent<Tracer>()->victim.get(), outside);
    EXPECT_EQ(cinner->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(ca->tag, "a");
    EXPECT_NE(ca->GetInstanceID(), a->GetInstanceID());
}

TEST_F(LifecycleTest, ComponentLookupWithAndWithoutInactiveObjects) {
    GameObject* root = GameObject::Create("root");
    GameObject* on = GameObject::Create("on", root->transform());
    GameObject* off = GameObject::Create("off", root->transform());
    on->AddComponent<Tracer>();
    off->AddComponent<Tracer>();
    off->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Tracer>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Tracer>(true).size(), 2u);
    // The search upwards begins at the object itself: the answer is its own Transform, not the
    // root's.
    EXPECT_EQ(on->GetComponentInParent<Transform>(), on->transform());
    // Passing true is what lets the search accept a component on an inactive object.
    EXPECT_EQ(off->transform()->GetComponentInParent<Tracer>(true), off->GetComponent<Tracer>());
    EXPECT_EQ(root->transform()->Find("off"), off->transform());
    // Inactive children keep their place in the index: on is 0 and off is 1. Find sees them too.
    EXPECT_EQ(root->transform()->GetChild(1), off->transform());
}

TEST_F(LifecycleTest, SurvivingObjectsLiveInTheirOwnScene) {
    GameObject* keep = GameObject::Create("keep");
    DontDestroyOnLoad(keep);
    GameObject* lose = GameObject::Create("lose");
    // Handles are taken before the scene goes, because a plain pointer cannot tell whether its
    // object still exists.
    Ref<GameObject> k(keep), l(lose);
    engine.DestroyScene(engine.ActiveScene());
    EXPECT_TRUE(k);
    EXPECT_FALSE(l);
    // DontDestroyOnLoad moved the object out of the active scene, which is why destroying that
    // scene left it alone.
    EXPECT_EQ(keep->scene(), &engine.PersistentScene());
}
