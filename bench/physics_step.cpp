// Physics step cost in a level-sized world: 500 static boxes (a floor of tiles
// and a few walls), 50 dynamic bodies on the move (half pushed by forces, half
// walked by MovePosition like characters) and 100 static triggers they run
// through, every body and trigger listening to its contacts.
//
// BM_LevelStep runs a fixed number of steps (kSteps, so the figures do not drift
// with the run length) of the engine and, interleaved step by step, of the same
// world written directly against Bullet and set up as the engine's (BareWorld.h:
// statics asleep, only active boxes refreshed, the engine's solver, damping, CCD
// and friction): its own stepSimulation plus the same
// sweep-and-slide per walker that MovePosition does, and a pass over the contact
// manifolds. Reported per step: the engine's whole step and the bare one, their
// ratio against the goal (step_vs_bare <= 1.15, met_goal 1 or 0), and the
// engine's parts (Bullet's own share, sync, sweeps, events, write-back; timed in a
// further run, as timing them costs clock reads of its own).
//
//   build/bench/bench-physics_step
#include "BareWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>

#include <random>
#include <type_traits>

namespace pea {

namespace {

/// Keeps a body moving toward random points of the floor and counts what it touches.
class Runner : public Component {
    PEA_COMPONENT(Runner, Component)
    bool walks = false; // MovePosition like a character, else pushed by forces
    Vector3 target{0};
    std::mt19937* rng = nullptr;
    long touches = 0;

    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        Vector3 p = rb->position();
        Vector3 to = target - p;
        to.y = 0;
        if (glm::length(to) < 1.f) {
            std::uniform_real_distribution<float> x(-22, 22), z(-17, 17);
            target = {x(*rng), 0, z(*rng)};
            return;
        }
        Vector3 dir = glm::normalize(to);
        if (walks) rb->MovePosition(p + dir * 4.f * 0.02f);
        else rb->AddForce(dir * 20.f);
    }
    void OnCollisionStay(const Collision& c) override { touches += c.contactCount(); }
    void OnTriggerEnter(Collider&) override { ++touches; }
    void OnTriggerStay(Collider&) override { ++touches; }
};

/// On each trigger: counts bodies passing through.
class Counter : public Component {
    PEA_COMPONENT(Counter, Component)
    long inside = 0;
    void OnTriggerEnter(Collider&) override { ++inside; }
    void OnTriggerStay(Collider&) override { ++inside; }
    void OnTriggerExit(Collider&) override { --inside; }
};

PEA_REGISTER(Runner) {}
PEA_REGISTER(Counter) {}

GameObject* Place(const char* name, const Vector3& p) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(p);
    return go;
}

void BuildLevel(std::mt19937& rng) {
    // 480 floor tiles of 2 × 2 m and 20 walls: 500 static boxes.
    for (int x = 0; x < 24; ++x)
        for (int z = 0; z < 20; ++z)
            Place("tile", {-23 + 2.f * x, -0.5f, -19 + 2.f * z})->AddComponent<BoxCollider>()->size = {2, 1,
                                                                                                       2};
    for (int i = 0; i < 20; ++i) { // two rows of pillars with 3 m gaps
        auto* wall =
            Place("wall", {-20 + 4.f * (i / 2), 1, i % 2 ? 10.f : -10.f})->AddComponent<BoxCollider>();
        wall->size = {1, 2, 4};
    }
    std::uniform_real_distribution<float> x(-22, 22), z(-17, 17);
    for (int i = 0; i < 100; ++i) {
        GameObject* go = Place("trigger", {x(rng), 0.75f, z(rng)});
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {1.5f, 1.5f, 1.5f};
        box->isTrigger = true;
        go->AddComponent<Counter>();
    }
    for (int i = 0; i < 50; ++i) {
        bool walks = i % 2 == 0;
        GameObject* go = Place("body", {x(rng), 1.5f, z(rng)});
        if (walks) {
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->radius = 0.4f;
            capsule->height = 1.6f;
        } else if (i % 4 == 1) {
            go->AddComponent<SphereCollider>()->radius = 0.4f;
        } else {
            go->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        }
        auto* rb = go->AddComponent<Rigidbody>();
        if (walks) rb->constraints = RigidbodyConstraints::FreezeRotation;
        auto* runner = go->AddComponent<Runner>();
        runner->walks = walks;
        runner->rng = &rng;
        runner->target = {x(rng), 0, z(rng)};
    }
}

// The same level written straight against Bullet and set up as the engine sets
// up its own (BareWorld.h): the same boxes, triggers and bodies, the same forces,
// and walkers moved by the same sweep-and-slide that MovePosition does (Bullet's
// own convexSweepTest through its broadphase).
class BareLevel {
public:
    explicit BareLevel(std::mt19937& rng) : m_rng(rng) {
        for (int x = 0; x < 24; ++x)
            for (int z = 0; z < 20; ++z) Static({-23 + 2.f * x, -0.5f, -19 + 2.f * z}, {1, 0.5f, 1}, false);
        for (int i = 0; i < 20; ++i)
            Static({-20 + 4.f * (i / 2), 1, i % 2 ? 10.f : -10.f}, {0.5f, 1, 2}, false);
        std::uniform_real_distribution<float> x(-22, 22), z(-17, 17);
        for (int i = 0; i < 100; ++i) Static({x(rng), 0.75f, z(rng)}, {0.75f, 0.75f, 0.75f}, true);
        for (int i = 0; i < 50; ++i) {
            bool walks = i % 2 == 0;
            Vector3 p{x(rng), 1.5f, z(rng)};
            std::unique_ptr<btCollisionShape> shape;
            if (walks) shape = std::make_unique<btCapsuleShape>(0.4f, 0.8f);
            else if (i % 4 == 1) shape = std::make_unique<btSphereShape>(0.4f);
            else shape = std::make_unique<btBoxShape>(btVector3(0.4f, 0.4f, 0.4f));
            btVector3 inertia(0, 0, 0);
            shape->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape.get(), inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            auto body = std::make_unique<btRigidBody>(info);
            if (walks) body->setAngularFactor(btVector3(0, 0, 0));
            m_bare.AddDynamic(*body, 0.4f, 0.02f);
            m_runners.push_back({body.get(), walks, {x(rng), 0, z(rng)}});
            m_shapes.push_back(std::move(shape));
            m_bodies.push_back(std::move(body));
        }
    }
    ~BareLevel() {
        for (auto& b : m_bodies) m_bare.world.removeRigidBody(b.get());
        for (auto& o : m_statics) m_bare.world.removeCollisionObject(o.get());
    }

    void Step() {
        for (Runner& r : m_runners) Steer(r);
        m_bare.world.stepSimulation(0.02f, 0);
        // Reading what touches is part of the job: count the contact points, as the hooks would.
        m_touches += m_bare.CountContacts();
    }
    long touches() const { return m_touches; }

private:
    struct Runner {
        btRigidBody* body;
        bool walks;
        Vector3 target;
    };

    void Static(const Vector3& p, const btVector3& half, bool trigger) {
        auto shape = std::make_unique<btBoxShape>(half);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
        m_bare.AddStatic(*o, trigger);
        m_shapes.push_back(std::move(shape));
        m_statics.push_back(std::move(o));
    }

    void Steer(Runner& r) {
        btVector3 p = r.body->getWorldTransform().getOrigin();
        Vector3 to = r.target - Vector3(p.x(), p.y(), p.z());
        to.y = 0;
        if (glm::length(to) < 1.f) {
            std::uniform_real_distribution<float> x(-22, 22), z(-17, 17);
            r.target = {x(m_rng), 0, z(m_rng)};
            return;
        }
        Vector3 dir = glm::normalize(to);
        if (!r.walks) {
            r.body->applyCentralForce(btVector3(dir.x, dir.y, dir.z) * 20.f);
            r.body->activate(true);
            return;
        }
        Vector3 step = dir * 4.f * 0.02f;
        m_bare.SweepAndSlide(*r.body, btVector3(step.x, step.y, step.z));
    }

    std::mt19937& m_rng;
    bench::BareWorld m_bare;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_statics;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<Runner> m_runners;
    long m_touches = 0;
};

constexpr int kSteps = 3000;
constexpr double kGoal = 1.15;

void BM_LevelStep(benchmark::State& state) {
    Engine engine;
    std::mt19937 rng(7), bareRng(7);
    BuildLevel(rng);
    BareLevel bare(bareRng);
    PhysicsWorld& world = PhysicsWorld::Current();
    engine.time.fixedDeltaTime = 0.02f;
    for (int i = 0; i < 100; ++i) { // everyone lands and gets going
        engine.Step(0.02f);
        bare.Step();
    }
    world.stats().Clear();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            // CPU time of this thread: a wait for a core on a busy machine is charged to neither side.
            double t0 = bench::ThreadSeconds();
            engine.Step(0.02f); // one frame, exactly one physics step
            double t1 = bench::ThreadSeconds();
            bare.Step();
            ours += t1 - t0;
            theirs += bench::ThreadSeconds() - t1;
        }
    }
    const PhysicsWorld::StepStats whole = world.stats();
    // The parts of our step, timed in a run of their own (the extra clock reads stay out of the comparison).
    world.stats().phases = true;
    world.stats().Clear();
    for (int i = 0; i < kSteps / 3; ++i) {
        engine.Step(0.02f);
        bare.Step();
    }
    const PhysicsWorld::StepStats s = world.stats();
    world.stats().phases = false;
    double steps = whole.steps;
    state.SetLabel("bare: Bullet set up as the engine's (BareWorld.h), same level, same moves");
    state.counters["steps"] = steps;
    state.counters["step_us"] = ours / steps * 1e6;
    state.counters["bare_step_us"] = theirs / steps * 1e6;
    state.counters["step_vs_bare"] = ours / theirs;
    state.counters["goal"] = kGoal;
    state.counters["met_goal"] = ours / theirs <= kGoal ? 1 : 0;
    const double partSteps = s.steps;
    state.counters["bullet_us"] = s.BulletSeconds() / partSteps * 1e6;
    state.counters["sync_us"] = s.syncSeconds / partSteps * 1e6;
    state.counters["sweeps_us"] = s.sweepSeconds / partSteps * 1e6;
    state.counters["events_us"] = (s.gatherSeconds + s.dispatchSeconds) / partSteps * 1e6;
    state.counters["writeback_us"] = s.writeBackSeconds / partSteps * 1e6;
    state.counters["pairs"] = s.pairs;
    benchmark::DoNotOptimize(bare.touches());
}
BENCHMARK(BM_LevelStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// Loading: N static boxes created where the loader makes them (the origin) and
// then placed, entering the simulation in the first step. The cost per box
// should not grow with N.
void BM_LoadStatics(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool spread = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        std::vector<GameObject*> objects;
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::Create("box");
            go->AddComponent<BoxCollider>();
            objects.push_back(go);
        }
        if (spread)
            for (int i = 0; i < n; ++i)
                objects[i]->transform()->position({2.f * (i % 100), 0, 2.f * (i / 100)});
        PhysicsWorld::Current().stats().phases = true;
        state.ResumeTiming();
        engine->Step(0.02f);
        state.PauseTiming();
        auto& st = PhysicsWorld::Current().stats();
        state.counters["sync_ms"] = st.syncSeconds * 1e3;
        state.counters["bullet_ms"] = st.BulletSeconds() * 1e3;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_box"] =
        benchmark::Counter(static_cast<double>(n) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadStatics)
    ->ArgsProduct({{1000, 4000, 16000}, {1, 0}})
    ->ArgNames({"boxes", "spread"})
    ->Unit(benchmark::kMillisecond);

// N kinematic balls on a grid 2 m apart, each with a trigger around it reaching its
// neighbours' balls (a pickup, a moving hazard); each made at the origin and then placed.
template <class Listener = void> void MakeBallsWithZones(int n) {
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("ball");
        go->AddComponent<SphereCollider>()->radius = 0.4f;
        go->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* zone = GameObject::Create("zone", go->transform());
        auto* trigger = zone->AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 1.5f;
        if constexpr (!std::is_void_v<Listener>) zone->AddComponent<Listener>();
        go->transform()->position({2.f * (i % 100), 0, 2.f * (i / 100)});
    }
}

// Loading bodies: N kinematic balls, each with a trigger around it (a pickup, a
// moving hazard), made at the origin and then spread over a grid, entering in
// the first step. Their pairs are left to that step's one pass; the cost per
// body should not grow with N.
void BM_LoadBodies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        MakeBallsWithZones(n);
        state.ResumeTiming();
        engine->Step(0.02f);
        state.PauseTiming();
        state.counters["pairs"] = PhysicsWorld::Current().stats().pairs;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_body"] =
        benchmark::Counter(static_cast<double>(n) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadBodies)->Arg(1000)->Arg(4000)->Arg(16000)->ArgName("bodies")->Unit(benchmark::kMillisecond);

// Unloading: the level of BM_LoadBodies, its pairs all touching, destroyed as a
// level unload destroys its scene (every collider leaving the world one by one,
// each ending its own pairs). The cost per body should not grow with N.
void BM_TeardownBodies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        MakeBallsWithZones<Counter>(n); // the zones listen, so each pair has hooks to end
        engine->Step(0.02f);
        engine->Step(0.02f); // the pairs' Enter hooks have run
        state.counters["pairs"] = PhysicsWorld::Current().stats().pairs;
        state.ResumeTiming();
        engine->DestroyScene(engine->ActiveScene());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_body"] =
        benchmark::Counter(static_cast<double>(n) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TeardownBodies)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->ArgName("bodies")
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace pea

BENCHMARK_MAIN();
