// Pooled blasts in steady state: spawning a shock wave and letting it give
// itself back must not touch the heap, so a level full of rockets and cannons
// costs nothing but the pool's stock. Counts heap allocations per spawn-and-
// return over 1,000 blasts, after a warm-up that lets every list reach its size.
// Goal: 0 allocations per spawn.
//
//   build/bench/bench-pool
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/traps/KickImpact.h"
#include "game/traps/ObjectPool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace pea;

namespace {

void BM_BlastSpawnAndReturn(benchmark::State& state) {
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
    engine.RunFrames(1);

    auto round = [&](int blasts) {
        for (int i = 0; i < blasts; ++i) {
            pool->SpawnFromPool(PoolObjType::火箭爆炸冲击波, at, false);
            engine.RunFrames(4); // lives, hits nothing, goes back
        }
    };
    round(200); // warm-up: every list and queue reaches its working size
    long allocations = 0, spawns = 0;
    for (auto _ : state) {
        long before = g_allocations.load();
        round(1000);
        allocations += g_allocations.load() - before;
        spawns += 1000;
    }
    long before = g_allocations.load();
    engine.RunFrames(4000); // the same frames without blasts
    state.counters["allocations_per_4_idle_frames"] =
        static_cast<double>(g_allocations.load() - before) / 1000;
    state.counters["allocations_per_spawn"] = static_cast<double>(allocations) / static_cast<double>(spawns);
    state.counters["goal"] = 0;
}
BENCHMARK(BM_BlastSpawnAndReturn)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
