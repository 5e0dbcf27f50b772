// How the cost of physics grows with the work: the figure that matters is the
// cost per item, which should stay flat as the counts grow.
//
// BM_ScaleBodies (1k, 4k, 16k bodies): a world made of 10 x 10 m cells, each a
// floor of four static tiles, two pillars, two static triggers, a kinematic
// platform sliding to and fro on the floor and ten dynamic bodies (five walked
// by MovePosition like characters, five pushed by forces) roaming their cell,
// every body and trigger listening to its contacts. The engine's whole frame is
// timed beside, step by step, the same world written straight against Bullet
// and set up as the engine sets up its own (BareWorld.h: statics asleep, boxes of
// active objects only, the engine's solver, damping, CCD and friction; walkers
// swept by Bullet's convexSweepTest; a pass over the contact manifolds).
// Goals: step_vs_bare <= 1.10 at 4k bodies, <= 1.15 at 16k.
//
// BM_TeardownLevel (1k, 4k, 16k bodies): the same world, settled, unloaded as a
// level unload destroys its scene (statics, triggers, kinematic floors and
// bodies leaving one by one, each ending its own pairs), beside the bare world
// taking its objects out with Bullet's own removes. Goal: <= 3x bare at 16k.
//
// BM_ShellsInFlight (256, 1k, 4k shells): the game's own cannon shells from
// its pool prefab, fired over a floor and fired again as they come back, so that
// N are always in flight; the whole headless frame per shell. Its baseline is
// the goal itself: 1k shells <= 2 ms a frame.
//
// Racers are scaled by bench-race (16, 64, 256).
//
// Every side is timed in this thread's CPU time (ThreadSeconds), so that other
// work sharing the machine does not land on one side of a ratio.
//
//   build/bench/bench-scaling
//   PEA_SCALE_STEPS=20 build/bench/bench-scaling --benchmark_filter=ScaleBodies/bodies:16000  (for a
//   profiler)
#include "BareWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"
#include "game/traps/ObjectPool.h"
#include "game/traps/Shell.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

namespace pea {

namespace {

using bench::ThreadSeconds;

constexpr float kCell = 10, kDt = 0.02f;
constexpr int kBodiesPerCell = 10;

Vector3 CellOrigin(int cell, int side) { return {kCell * (cell % side), 0, kCell * (cell / side)}; }
int Side(int cells) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells)))); }

Vector3 RandomIn(const Vector3& origin, std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-4, 4);
    return origin + Vector3(d(rng), 0, d(rng));
}

/// Keeps a body moving toward random points of its cell and counts what it touches.
class Roamer : public Component {
    PEA_COMPONENT(Roamer, Component)
    bool walks = false; // MovePosition like a character, else pushed by forces
    Vector3 home{0}, target{0};
    std::mt19937* rng = nullptr;
    long touches = 0;

    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        Vector3 p = rb->position();
        Vector3 to = target - p;
        to.y = 0;
        if (glm::length(to) < 1.f) {
            target = RandomIn(home, *rng);
            return;
        }
        Vector3 dir = glm::normalize(to);
        if (walks) rb->MovePosition(p + dir * 4.f * kDt);
        else rb->AddForce(dir * 20.f);
    }
    void OnCollisionStay(const Collision& c) override { touches += c.contactCount(); }
    void OnTriggerEnter(Collider&) override { ++touches; }
    void OnTriggerStay(Collider&) override { ++touches; }
};

/// A kinematic floor sliding 3 m to either side of its cell's centre.
class Slider : public Component {
    PEA_COMPONENT(Slider, Component)
    Vector3 home{0};
    int step = 0;
    void FixedUpdate() override {
        ++step;
        GetComponent<Rigidbody>()->MovePosition(home + Vector3(3 * std::sin(step * kDt), 0, 0));
    }
};

class Listener : public Component {
    PEA_COMPONENT(Listener, Component)
    long inside = 0;
    void OnTriggerEnter(Collider&) override { ++inside; }
    void OnTriggerExit(Collider&) override { --inside; }
};

PEA_REGISTER(Roamer) {}
PEA_REGISTER(Slider) {}
PEA_REGISTER(Listener) {}

// One cell's layout, shared by both worlds.
struct Box {
    Vector3 center, half;
};
const Box kTiles[4] = {{{-2.5f, -0.5f, -2.5f}, {2.5f, 0.5f, 2.5f}},
                       {{2.5f, -0.5f, -2.5f}, {2.5f, 0.5f, 2.5f}},
                       {{-2.5f, -0.5f, 2.5f}, {2.5f, 0.5f, 2.5f}},
                       {{2.5f, -0.5f, 2.5f}, {2.5f, 0.5f, 2.5f}}};
const Box kPillars[2] = {{{0, 1, -3.5f}, {0.5f, 1, 0.5f}}, {{0, 1, 3.5f}, {0.5f, 1, 0.5f}}};
const Box kTriggers[2] = {{{-3, 0.75f, -2}, {0.75f, 0.75f, 0.75f}}, {{3, 0.75f, 2}, {0.75f, 0.75f, 0.75f}}};
const Box kPlatform = {{0, 0.2f, 0}, {1, 0.2f, 1}};

GameObject* Place(const char* name, const Vector3& p) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(p);
    return go;
}

void BuildCells(int cells, std::mt19937& rng) {
    const int side = Side(cells);
    for (int c = 0; c < cells; ++c) {
        Vector3 o = CellOrigin(c, side);
        for (const Box& b : kTiles)
            Place("tile", o + b.center)->AddComponent<BoxCollider>()->size = 2.f * b.half;
        for (const Box& b : kPillars)
            Place("pillar", o + b.center)->AddComponent<BoxCollider>()->size = 2.f * b.half;
        for (const Box& b : kTriggers) {
            GameObject* go = Place("trigger", o + b.center);
            auto* box = go->AddComponent<BoxCollider>();
            box->size = 2.f * b.half;
            box->isTrigger = true;
            go->AddComponent<Listener>();
        }
        GameObject* platform = Place("platform", o + kPlatform.center);
        platform->AddComponent<BoxCollider>()->size = 2.f * kPlatform.half;
        platform->AddComponent<Rigidbody>()->isKinematic = true;
        platform->AddComponent<Slider>()->home = o + kPlatform.center;
        for (int i = 0; i < kBodiesPerCell; ++i) {
            bool walks = i % 2 == 0;
            GameObject* go = Place("body", RandomIn(o, rng) + Vector3(0, 1.5f, 0));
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
            auto* roamer = go->AddComponent<Roamer>();
            roamer->walks = walks;
            roamer->rng = &rng;
            roamer->home = o;
            roamer->target = RandomIn(o, rng);
        }
    }
}

/// The same cells straight on Bullet (BareWorld.h).
class BareCells {
public:
    BareCells(int cells, std::mt19937& rng) : m_rng(rng) {
        const int side = Side(cells);
        for (int c = 0; c < cells; ++c) {
            Vector3 o = CellOrigin(c, side);
            for (const Box& b : kTiles) Static(o + b.center, b.half, false);
            for (const Box& b : kPillars) Static(o + b.center, b.half, false);
            for (const Box& b : kTriggers) Static(o + b.center, b.half, true);
            {
                auto& body =
                    Body(o + kPlatform.center, std::make_unique<btBoxShape>(ToBt(kPlatform.half)), 0);
                m_bare.AddKinematic(body);
                m_sliders.push_back({&body, o + kPlatform.center});
            }
            for (int i = 0; i < kBodiesPerCell; ++i) {
                bool walks = i % 2 == 0;
                Vector3 p = RandomIn(o, rng) + Vector3(0, 1.5f, 0);
                std::unique_ptr<btConvexShape> shape;
                if (walks) shape = std::make_unique<btCapsuleShape>(0.4f, 0.8f);
                else if (i % 4 == 1) shape = std::make_unique<btSphereShape>(0.4f);
                else shape = std::make_unique<btBoxShape>(btVector3(0.4f, 0.4f, 0.4f));
                auto& body = Body(p, std::move(shape), 1);
                if (walks) body.setAngularFactor(btVector3(0, 0, 0));
                m_bare.AddDynamic(body, 0.4f, kDt);
                m_roamers.push_back({&body, walks, o, RandomIn(o, rng)});
            }
        }
    }
    ~BareCells() { Unload(); }

    void Step() {
        ++m_step;
        for (Slider& s : m_sliders) {
            Vector3 p = s.home + Vector3(3 * std::sin(m_step * kDt), 0, 0);
            s.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p)));
        }
        for (Roamer& r : m_roamers) Steer(r);
        m_bare.world.stepSimulation(kDt, 0);
        m_touches += m_bare.CountContacts();
    }
    /// Every object out of the world, one by one, with Bullet's own removes.
    void Unload() {
        for (auto& o : m_objects)
            if (auto* rb = btRigidBody::upcast(o.get())) m_bare.world.removeRigidBody(rb);
            else m_bare.world.removeCollisionObject(o.get());
        m_objects.clear();
    }
    long touches() const { return m_touches; }

private:
    struct Roamer {
        btRigidBody* body;
        bool walks;
        Vector3 home, target;
    };
    struct Slider {
        btRigidBody* body;
        Vector3 home;
    };
    static btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }

    void Static(const Vector3& p, const Vector3& half, bool trigger);
    btRigidBody& Body(const Vector3& p, std::unique_ptr<btConvexShape> shape, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(ToBt(p));
        auto body = std::make_unique<btRigidBody>(info);
        btRigidBody& out = *body;
        m_shapes.push_back(std::move(shape));
        m_objects.push_back(std::move(body));
        return out;
    }

    void Steer(Roamer& r) {
        btVector3 p = r.body->getWorldTransform().getOrigin();
        Vector3 to = r.target - Vector3(p.x(), p.y(), p.z());
        to.y = 0;
        if (glm::length(to) < 1.f) {
            r.target = RandomIn(r.home, m_rng);
            return;
        }
        Vector3 dir = glm::normalize(to);
        if (!r.walks) {
            r.body->applyCentralForce(ToBt(dir * 20.f));
            r.body->activate(true);
            return;
        }
        m_bare.SweepAndSlide(*r.body, ToBt(dir * 4.f * kDt));
    }

    std::mt19937& m_rng;
    bench::BareWorld m_bare;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;
    std::vector<Roamer> m_roamers;
    std::vector<Slider> m_sliders;
    long m_touches = 0;
    int m_step = 0;
};

void BareCells::Static(const Vector3& p, const Vector3& half, bool trigger) {
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->getWorldTransform().setOrigin(ToBt(p));
    m_bare.AddStatic(*o, trigger);
    m_shapes.push_back(std::move(shape));
    m_objects.push_back(std::move(o));
}

int Cells(const benchmark::State& state) { return static_cast<int>(state.range(0)) / kBodiesPerCell; }

int StepsFor(int bodies) {
    if (const char* s = std::getenv("PEA_SCALE_STEPS")) return std::max(1, std::atoi(s));
    return std::clamp(300000 / bodies, 60, 3000);
}

void BM_ScaleBodies(benchmark::State& state) {
    const int cells = Cells(state), bodies = cells * (kBodiesPerCell + 1);
    Engine engine;
    engine.time.fixedDeltaTime = kDt;
    std::mt19937 rng(7), bareRng(7);
    BuildCells(cells, rng);
    BareCells bare(cells, bareRng);
    for (int i = 0; i < 50; ++i) { // everyone lands and gets going
        engine.Step(kDt);
        bare.Step();
    }
    const int steps = StepsFor(bodies);
    double ours = 0, theirs = 0;
    for (auto _ : state)
        for (int i = 0; i < steps; ++i) {
            double t0 = ThreadSeconds();
            engine.Step(kDt); // one frame, exactly one physics step
            double t1 = ThreadSeconds();
            bare.Step();
            ours += t1 - t0;
            theirs += ThreadSeconds() - t1;
        }
    const double ratio = ours / theirs, goal = bodies >= 16000 ? 1.15 : 1.10;
    state.SetLabel("bare: Bullet set up as the engine's (BareWorld.h), same cells, same moves");
    state.counters["bodies"] = bodies;
    state.counters["steps"] = steps;
    state.counters["step_ms"] = ours / steps * 1e3;
    state.counters["bare_step_ms"] = theirs / steps * 1e3;
    state.counters["us_per_body"] = ours / steps / bodies * 1e6;
    state.counters["bare_us_per_body"] = theirs / steps / bodies * 1e6;
    state.counters["step_vs_bare"] = ratio;
    state.counters["goal"] = goal;
    state.counters["met_goal"] = ratio <= goal ? 1 : 0;
    benchmark::DoNotOptimize(bare.touches());
}
BENCHMARK(BM_ScaleBodies)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->ArgName("bodies")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_TeardownLevel(benchmark::State& state) {
    const int cells = Cells(state), bodies = cells * (kBodiesPerCell + 1);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>();
        engine->time.fixedDeltaTime = kDt;
        std::mt19937 rng(7), bareRng(7);
        BuildCells(cells, rng);
        BareCells bare(cells, bareRng);
        for (int i = 0; i < 10; ++i) { // landed, pairs made and their Enter hooks run
            engine->Step(kDt);
            bare.Step();
        }
        double t0 = ThreadSeconds();
        engine->DestroyScene(engine->ActiveScene());
        double t1 = ThreadSeconds();
        bare.Unload();
        ours += t1 - t0;
        theirs += ThreadSeconds() - t1;
        state.counters["pairs"] = PhysicsWorld::Current().stats().pairs;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(
        "bare: the same world's objects removed with Bullet's own removeRigidBody/removeCollisionObject");
    state.counters["bodies"] = bodies;
    state.counters["colliders"] = cells * (4 + 2 + 2 + 1 + kBodiesPerCell);
    state.counters["unload_ms"] = ours / n * 1e3;
    state.counters["bare_unload_ms"] = theirs / n * 1e3;
    state.counters["us_per_body"] = ours / n / bodies * 1e6;
    state.counters["unload_vs_bare"] = ours / theirs;
    state.counters["goal"] = 3;
    state.counters["met_goal"] = ours / theirs <= 3 ? 1 : 0;
}
BENCHMARK(BM_TeardownLevel)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->ArgName("bodies")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ShellsInFlight(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    const int side = Side(count);
    const float extent = 3.f * side + 20;
    std::string text = R"({"objects": [{"id": 1, "prefab": "Traps/ObjectPool"},
        {"id": 2, "name": "floor", "position": [0, -1, 0], "components": [{"$type": "BoxCollider", "size": [)" +
                       std::to_string(2 * extent) + ", 1, " + std::to_string(2 * extent) + "]}]}]}";
    auto source = SceneSource::FromText(text, "shells.json");
    PrefabSources prefabs;
    std::unique_ptr<Scene> fresh = engine.NewScene("Shells");
    LoadResult loaded = SceneLoader::Build(*source, *fresh, prefabs);
    if (!loaded.ok) {
        state.SkipWithError("the pool prefab did not load");
        return;
    }
    engine.AddScene(std::move(fresh));
    engine.ActivateLoaded(loaded.roots);
    engine.RunFrames(1);
    ObjectPool* pool = nullptr;
    for (GameObject* root : loaded.roots)
        if (!pool) pool = root->GetComponent<ObjectPool>();
    if (!pool) {
        state.SkipWithError("no ObjectPool in the prefab");
        return;
    }
    // A grid of muzzles 3 m apart, each keeping one shell in flight, fired level.
    std::vector<Transform*> muzzles;
    std::vector<Shell*> flying(count, nullptr);
    for (int i = 0; i < count; ++i)
        muzzles.push_back(Place("muzzle", {3.f * (i % side) - 1.5f * side, 1, 3.f * (i / side) - 1.5f * side})
                              ->transform());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> angle(0, 6.2832f);
    auto refill = [&](int upTo) {
        for (int i = 0; i < upTo; ++i) {
            if (flying[i] && flying[i]->gameObject()->activeSelf()) continue;
            PoolObjBase* obj = pool->SpawnFromPool(PoolObjType::炮弹, muzzles[i], false);
            flying[i] = obj ? obj->GetComponent<Shell>() : nullptr;
            float a = angle(rng);
            if (flying[i]) flying[i]->Shot({std::cos(a), 0.3f, std::sin(a)}, 700);
        }
    };
    // Fired in turn over the first 4 s (a shell's life), so that from then on shells are
    // at every stage of a flight at once, and the pool has grown to size.
    constexpr int kStagger = 240;
    for (int f = 0; f < 2 * kStagger; ++f) {
        refill(std::min(count, count * (f + 1) / kStagger));
        engine.RunFrames(1);
    }
    constexpr int kFrames = 300;
    double seconds = 0;
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i) {
            refill(count);
            double t0 = ThreadSeconds();
            engine.RunFrames(1);
            seconds += ThreadSeconds() - t0;
        }
    const double frames = kFrames * static_cast<double>(state.iterations());
    const double frameMs = seconds / frames * 1e3;
    // Where a frame goes, from a further run with the physics step's parts timed.
    PhysicsWorld::StepStats& stats = PhysicsWorld::Current().stats();
    stats.phases = true;
    stats.Clear();
    double partsSeconds = 0;
    for (int i = 0; i < kFrames / 3; ++i) {
        refill(count);
        double t0 = ThreadSeconds();
        engine.RunFrames(1);
        partsSeconds += ThreadSeconds() - t0;
    }
    const PhysicsWorld::StepStats parts = stats;
    stats.phases = false;
    const double partFrames = kFrames / 3, perFrame = 1e3 / partFrames;
    state.counters["bullet_ms"] = parts.BulletSeconds() * perFrame;
    state.counters["physics_own_ms"] = (parts.OwnSeconds() - parts.hookSeconds) * perFrame;
    state.counters["hooks_ms"] = parts.hookSeconds * perFrame;
    state.counters["rest_of_frame_ms"] = (partsSeconds - parts.stepSeconds) * perFrame;
    state.SetLabel("no bare side: the goal is the figure (1k shells <= 2 ms a frame)");
    state.counters["shells"] = count;
    state.counters["frame_ms"] = frameMs;
    state.counters["us_per_shell"] = frameMs * 1e3 / count;
    state.counters["touching_pairs"] = parts.pairs;
    if (count == 1000) {
        state.counters["goal_ms"] = 2;
        state.counters["met_goal"] = frameMs <= 2 ? 1 : 0;
    }
}
BENCHMARK(BM_ShellsInFlight)
    ->Arg(256)
    ->Arg(1000)
    ->Arg(4000)
    ->ArgName("shells")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace pea

BENCHMARK_MAIN();
