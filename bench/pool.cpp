// Pooled blasts in steady state: spawning a shock wave and letting it give
// itself back must not touch the heap, so a level full of rockets and cannons
// costs nothing but the pool's stock. Counts heap allocations per spawn-and-
// return over 1,000 blasts, after a warm-up that lets every list reach its size:
// the C++ heap (operator new) and, apart, Bullet's own allocator (every Bullet
// allocation goes through it: proxies, tree nodes, pair-cache and other array
// growth, collision algorithms and manifolds beyond their pools). Each blast
// goes off on a floor, so Bullet makes and ends a pair (with its collision
// algorithm and manifold) for each one, and the engine a touching pair with its
// hooks; pairs_per_blast (touching pairs in the blast's first step) says it did.
// Goal: 0 allocations per spawn.
//
// BM_ShippedPool does the same with the game's own pool prefab (Traps/ObjectPool:
// the waves with their particle bursts, the shell with its model, the explosion
// effect), one kind per run, each living its own time.
//
//   build/bench/bench-pool
//   PEA_TRACE_ALLOC=1 build/bench/bench-pool   (a stack for each allocation of one spawn)
#include "CountingAllocator.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"
#include "game/traps/KickImpact.h"
#include "game/traps/ObjectPool.h"

#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

using namespace pea;

namespace {

/// Heap allocations counted over the benchmark's iterations.
struct Allocations {
    long cpp = 0, bullet = 0, spawns = 0;
};
/// Runs `round(n)` (n spawns, each back in its pool) `warmUp` times over, so every list and
/// queue reaches its working size; once more traced when PEA_TRACE_ALLOC asks; then
/// `beforeCounting()`, and `perIteration` spawns an iteration, counting their allocations.
template <class Round, class BeforeCounting>
Allocations CountAllocations(benchmark::State& state, Round&& round, int warmUp, int perIteration,
                             BeforeCounting&& beforeCounting) {
    round(warmUp);
    if (std::getenv("PEA_TRACE_ALLOC")) {
        g_trace = true;
        round(1);
        g_trace = false;
    }
    beforeCounting();
    Allocations a;
    for (auto _ : state) {
        long before = g_allocations.load(), bulletBefore = g_bulletAllocations.load();
        round(perIteration);
        a.cpp += g_allocations.load() - before;
        a.bullet += g_bulletAllocations.load() - bulletBefore;
        a.spawns += perIteration;
    }
    auto perSpawn = [&](long n) { return static_cast<double>(n) / static_cast<double>(a.spawns); };
    state.counters["allocations_per_spawn"] = perSpawn(a.cpp);
    state.counters["bullet_allocations_per_spawn"] = perSpawn(a.bullet);
    state.counters["goal"] = 0;
    return a;
}

void BM_BlastSpawnAndReturn(benchmark::State& state) {
    CountBulletAllocations();
    Engine engine;
    GameObject* templ = GameObject::Create("wave");
    templ->SetActive(false);
    templ->AddComponent<Rigidbody>()->isKinematic = true;
    auto* sphere = templ->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 2;
    auto* wave = templ->AddComponent<KickImpact>();
    wave->thisType = PoolObjType::火箭爆炸冲击波;
    wave->aliveTime = 0.05f; // back after three frames
    GameObject* go = GameObject::Create("ObjectPool");
    go->SetActive(false);
    auto* pool = go->AddComponent<ObjectPool>();
    pool->pools = {{PoolObjType::火箭爆炸冲击波, wave, 8}};
    go->SetActive(true);
    Transform* at = GameObject::Create("spawn")->transform();
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->position({0, -1, 0});
    floor->AddComponent<BoxCollider>()->size = {10, 1, 10}; // in the wave's reach
    engine.RunFrames(1);
    const PhysicsWorld::StepStats& stats = PhysicsWorld::Current().stats();

    long failures = 0, pairsSeen = 0;
    auto round = [&](int blasts) {
        for (int i = 0; i < blasts; ++i) {
            if (!pool->SpawnFromPool(PoolObjType::火箭爆炸冲击波, at, false)) ++failures;
            engine.RunFrames(1);
            pairsSeen += stats.pairs;
            engine.RunFrames(3); // lives, touches the floor, goes back
        }
    };
    const Allocations a = CountAllocations(state, round, 200, 1000, [&] { pairsSeen = 0; });
    long before = g_allocations.load();
    engine.RunFrames(4000); // the same frames without blasts
    state.counters["allocations_per_4_idle_frames"] =
        static_cast<double>(g_allocations.load() - before) / 1000;
    state.counters["pairs_per_blast"] = static_cast<double>(pairsSeen) / static_cast<double>(a.spawns);
    state.counters["failed_spawns"] = static_cast<double>(failures);
}
BENCHMARK(BM_BlastSpawnAndReturn)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ShippedPool(benchmark::State& state) {
    CountBulletAllocations();
    const auto kind = static_cast<PoolObjType>(state.range(0));
    Engine engine;
    auto source = SceneSource::FromText(R"({"objects": [
        {"id": 1, "prefab": "Traps/ObjectPool"},
        {"id": 2, "name": "floor", "position": [0, -1, 0], "components": [{"$type": "BoxCollider", "size": [10, 1, 10]}]},
        {"id": 3, "name": "spawn"}]})",
                                        "pool.json");
    PrefabSources prefabs;
    std::unique_ptr<Scene> fresh = engine.NewScene("Pool");
    LoadResult loaded = SceneLoader::Build(*source, *fresh, prefabs);
    if (!loaded.ok) {
        state.SkipWithError("the pool prefab did not load");
        return;
    }
    engine.AddScene(std::move(fresh));
    engine.ActivateLoaded(loaded.roots);
    std::vector<GameObject*> roots = loaded.roots;
    engine.RunFrames(1);
    ObjectPool* pool = nullptr;
    Transform* at = nullptr;
    for (GameObject* root : roots) {
        if (!pool) pool = root->GetComponent<ObjectPool>();
        if (root->name() == "spawn") at = root->transform();
    }
    if (!pool || !at) {
        state.SkipWithError("no ObjectPool in the prefab");
        return;
    }
    // Spawn, then wait until it is back in its pool, plus a frame.
    PoolObjBase* last = nullptr;
    long failures = 0, frames = 0;
    auto round = [&](int spawns) {
        for (int i = 0; i < spawns; ++i) {
            last = pool->SpawnFromPool(kind, at, false);
            if (!last) {
                ++failures;
                continue;
            }
            for (int f = 0; f < 600 && last->gameObject()->activeSelf(); ++f, ++frames) engine.RunFrames(1);
            engine.RunFrames(1);
        }
    };
    const Allocations a = CountAllocations(state, round, 20, 100, [&] { frames = 0; });
    state.counters["frames_per_spawn"] = static_cast<double>(frames) / static_cast<double>(a.spawns);
    state.counters["failed_spawns"] = static_cast<double>(failures);
}
BENCHMARK(BM_ShippedPool)
    ->ArgName("kind")
    ->Arg(static_cast<int>(PoolObjType::火箭爆炸冲击波))
    ->Arg(static_cast<int>(PoolObjType::炮弹))
    ->Arg(static_cast<int>(PoolObjType::爆炸特效))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
