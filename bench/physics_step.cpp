// Physics step cost in a level-sized world: 500 static boxes (a floor of tiles
// and a few walls), 50 dynamic bodies on the move (half pushed by forces, half
// walked by MovePosition like characters) and 100 static triggers they run
// through, every body and trigger listening to its contacts.
//
// Reported per step: the whole step, Bullet's own stepSimulation (our tick
// callback taken out), and our share (transform and tunable sync, MovePosition
// sweeps, pair reading, pose write-back, event bookkeeping and hooks) with the
// whole step's ratio to Bullet's, with and without the sweeps.
// Goal: the whole step within 1.2x of Bullet's.
//
//   build/bench/bench-physics_step
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <random>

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
            Place("tile", {-23 + 2.f * x, -0.5f, -19 + 2.f * z})->AddComponent<BoxCollider>()->size = {2, 1, 2};
    for (int i = 0; i < 20; ++i) { // two rows of pillars with 3 m gaps
        auto* wall = Place("wall", {-20 + 4.f * (i / 2), 1, i % 2 ? 10.f : -10.f})->AddComponent<BoxCollider>();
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

void BM_LevelStep(benchmark::State& state) {
    Engine engine;
    std::mt19937 rng(7);
    BuildLevel(rng);
    PhysicsWorld& world = PhysicsWorld::Current();
    engine.time.fixedDeltaTime = 0.02f;
    for (int i = 0; i < 100; ++i) engine.Step(0.02f); // everyone lands and gets going
    world.stats().Clear();
    for (auto _ : state) engine.Step(0.02f); // one frame, exactly one physics step
    const auto& s = world.stats();
    double steps = s.steps;
    double bullet = s.BulletSeconds() / steps, own = s.OwnSeconds() / steps;
    state.counters["step_us"] = (bullet + own) * 1e6;
    state.counters["bullet_us"] = bullet * 1e6;
    state.counters["ours_us"] = own * 1e6;
    state.counters["sync_us"] = s.syncSeconds / steps * 1e6;
    state.counters["sweeps_us"] = s.sweepSeconds / steps * 1e6;
    state.counters["events_us"] = (s.gatherSeconds + s.dispatchSeconds) / steps * 1e6;
    state.counters["writeback_us"] = s.writeBackSeconds / steps * 1e6;
    state.counters["step_vs_bullet"] = (bullet + own) / bullet;
    // MovePosition sweeps are simulation work the game asks for; the rest is bookkeeping.
    state.counters["step_vs_bullet_excl_moves"] = (bullet + own - s.sweepSeconds / steps) / bullet;
    state.counters["pairs"] = s.pairs;
}
BENCHMARK(BM_LevelStep)->Unit(benchmark::kMicrosecond);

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
            for (int i = 0; i < n; ++i) objects[i]->transform()->position({2.f * (i % 100), 0, 2.f * (i / 100)});
        state.ResumeTiming();
        engine->Step(0.02f);
        state.PauseTiming();
        auto& st = PhysicsWorld::Current().stats();
        state.counters["sync_ms"] = st.syncSeconds * 1e3;
        state.counters["bullet_ms"] = st.BulletSeconds() * 1e3;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_box"] = benchmark::Counter(static_cast<double>(n) * 1e-6,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadStatics)
    ->ArgsProduct({{1000, 4000, 16000}, {1, 0}})
    ->ArgNames({"boxes", "spread"})
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace pea

BENCHMARK_MAIN();
