// The race's per-frame cost: navigation plus the racers' own logic, for 4, 16
// and 64 racers on a course-sized mesh (a 24 x 160 m course in five stages with
// blocks to walk around). Each benchmark iteration is one whole headless frame
// of an engine that holds only the course, the race level and its racers, so
// the figure is what the racers add to a frame. Goal: 16 racers <= 0.1 ms a
// frame on one core, growing no faster than linearly (256 racers show the growth;
// us_per_racer should stay flat). Its baseline is the goal itself: no bare side.
//
//   build/bench/bench-race
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "game/core/GameManager.h"
#include "game/race/AI_Race.h"
#include "game/race/RaceLevel.h"
#include "game/race/TargetPos.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace pea;

namespace {

constexpr float kLength = 160, kWidth = 24;

void AddBox(std::vector<Vector3>& t, Vector3 lo, Vector3 hi) {
    Vector3 p[8];
    for (int i = 0; i < 8; ++i) p[i] = Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const int quads[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                             {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& q : quads) t.insert(t.end(), {p[q[0]], p[q[1]], p[q[2]], p[q[0]], p[q[2]], p[q[3]]});
}

std::vector<Vector3> CourseTriangles() {
    std::vector<Vector3> t;
    AddBox(t, {-kWidth / 2, -1, 0}, {kWidth / 2, 0, kLength});
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-kWidth / 2 + 3, kWidth / 2 - 3), z(10, kLength - 10), size(1, 3);
    for (int i = 0; i < 40; ++i) {
        Vector3 c(x(rng), 0, z(rng));
        float w = size(rng), d = size(rng);
        AddBox(t, {c.x - w / 2, 0, c.z - d / 2}, {c.x + w / 2, 2, c.z + d / 2});
    }
    return t;
}

struct Race {
    Engine engine;
    std::vector<AI_Race*> racers;

    explicit Race(int count) {
        auto& nav = engine.System<NavigationSystem>();
        nav.cacheFolder.clear();
        nav.Bake(CourseTriangles(), NavMeshBuildSettings{});
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        auto* level = GameObject::Create("RaceLevel")->AddComponent<RaceLevel>();
        level->thisType = LevelType::RaceMap;
        std::vector<Ref<TargetPos>>* lists[5] = {&level->targetPosList1, &level->targetPosList2,
                                                 &level->targetPosList3, &level->targetPosList4,
                                                 &level->targetPosList5};
        for (int stage = 0; stage < 5; ++stage)
            for (int k = 0; k < 3; ++k) {
                auto* t = GameObject::Create("target")->AddComponent<TargetPos>();
                bool last = stage == 4;
                t->position({(k - 1) * 6.f, 0, last ? kLength - 2 : 20 + stage * 32.f + k * 3});
                t->thisType =
                    last ? TargetPosType::finish : (k == 1 ? TargetPosType::jump : TargetPosType::normal);
                lists[stage]->push_back(t);
            }
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("racer");
            go->transform()->position({(i % 8 - 3.5f) * 1.2f, 0, 2.f + (i / 8) * 1.2f});
            auto* agent = go->AddComponent<NavMeshAgent>();
            agent->speed = 6;
            agent->acceleration = 20;
            agent->stoppingDistance = 0.6f;
            agent->radius = 0.4f;
            GameObject* model = GameObject::Create("model");
            model->transform()->SetParent(go->transform(), false);
            auto* r = go->AddComponent<AI_Race>();
            r->modelT = model->transform();
            r->findRPMinRadius = 1;
            r->findRPMaxRadius = 3;
            r->waitRPMaxTime = 2;
            racers.push_back(r);
        }
        engine.RunFrames(1);
    }
};

void BM_RaceFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // A fresh race every 600 frames (10 s), so the racers are always mid-course.
    std::unique_ptr<Race> race;
    int frames = 0;
    for (auto _ : state) {
        if (frames % 600 == 0) {
            state.PauseTiming();
            race.reset();
            race = std::make_unique<Race>(count);
            state.ResumeTiming();
        }
        race->engine.RunFrames(1);
        ++frames;
    }
    state.counters["racers"] = count;
    state.counters["us_per_racer"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaceFrame)->Arg(4)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond)->Iterations(6000);

} // namespace

BENCHMARK_MAIN();
