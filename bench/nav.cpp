// Navigation: bake time for a 200-box course, and the frame cost of 64 agents,
// per agent and as a ratio to Detour's own crowd update on the same mesh.
//
//   build/bench/bench-nav
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"

#include "DetourCrowd.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>

using namespace pea;

namespace {

void AddBox(std::vector<Vector3>& t, Vector3 lo, Vector3 hi) {
    Vector3 p[8];
    for (int i = 0; i < 8; ++i) p[i] = Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const int quads[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& q : quads) t.insert(t.end(), {p[q[0]], p[q[1]], p[q[2]], p[q[0]], p[q[2]], p[q[3]]});
}

// A course of 200 boxes: a long floor with low steps to climb, higher blocks to walk
// around and a few raised platforms, scattered the same way on every run.
std::vector<Vector3> Course200() {
    std::vector<Vector3> t;
    AddBox(t, {0, -1, 0}, {120, 0, 60});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(2, 118), z(2, 58), size(1, 6), height(0.15f, 2.5f);
    for (int i = 1; i < 200; ++i) {
        Vector3 c(x(rng), 0, z(rng));
        float w = size(rng), d = size(rng), h = height(rng);
        AddBox(t, {c.x - w / 2, 0, c.z - d / 2}, {c.x + w / 2, h, c.z + d / 2});
    }
    return t;
}

const std::vector<Vector3>& Course() {
    static const std::vector<Vector3> course = Course200();
    return course;
}

void BM_Bake200Boxes(benchmark::State& state) {
    NavMeshBuildSettings s;
    s.threads = static_cast<int>(state.range(0));
    size_t tiles = 0;
    for (auto _ : state) {
        NavMeshData d = NavMeshBuilder::Build(Course(), s);
        benchmark::DoNotOptimize(d.tiles.data());
        tiles = d.tiles.size();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["triangles"] = static_cast<double>(Course().size() / 3);
}
BENCHMARK(BM_Bake200Boxes)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// 64 agents walking between random points of the course, re-targeted when they arrive.
// Each iteration runs one frame of our NavigationSystem and one update of a bare
// Detour crowd set up the same way, timing each, so the ratio is measured side by side.
void BM_Crowd64(benchmark::State& state) {
    constexpr int kAgents = 64;
    constexpr float kFrame = 1.f / 60.f;
    Engine engine;
    auto& nav = engine.System<NavigationSystem>();
    nav.cacheFolder.clear();
    nav.Bake(Course(), NavMeshBuildSettings{});
    const NavMesh& mesh = *nav.navMesh();

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(3, 117), z(3, 57);
    auto randomPoint = [&] {
        NavMeshHit hit;
        while (!mesh.FindNearest({x(rng), 1, z(rng)}, {0.5f, 3, 0.5f}, hit)) {}
        return hit;
    };

    std::vector<NavMeshAgent*> ours;
    dtCrowd* bare = dtAllocCrowd();
    bare->init(kAgents, 0.5f, mesh.detour());
    bare->setObstacleAvoidanceParams(0, nav.crowd()->getObstacleAvoidanceParams(0));
    for (int i = 0; i < kAgents; ++i) {
        NavMeshHit start = randomPoint(), goal = randomPoint();
        GameObject* go = GameObject::Create("agent");
        go->transform()->position(start.position);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetDestination(goal.position);
        ours.push_back(a);

        dtCrowdAgentParams p;
        std::memset(&p, 0, sizeof(p));
        p.radius = a->radius;
        p.height = a->height;
        p.maxAcceleration = a->acceleration;
        p.maxSpeed = a->speed;
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        int idx = bare->addAgent(&start.position.x, &p);
        bare->requestMoveTarget(idx, goal.polygon, &goal.position.x);
    }

    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        nav.Navigate(kFrame);
        auto t1 = Clock::now();
        bare->update(kFrame, nullptr);
        auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());

        // Keep everyone walking (outside the timed parts).
        for (int i = 0; i < kAgents; ++i) {
            if (!ours[i]->hasPath()) ours[i]->SetDestination(randomPoint().position);
            const dtCrowdAgent* ag = bare->getAgent(i);
            float dx = ag->npos[0] - ag->targetPos[0], dz = ag->npos[2] - ag->targetPos[2];
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dx * dx + dz * dz < 0.05f * 0.05f) {
                NavMeshHit g = randomPoint();
                bare->requestMoveTarget(i, g.polygon, &g.position.x);
            }
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["us_per_agent"] = oursSeconds / frames / kAgents * 1e6;
    state.counters["detour_us_per_agent"] = bareSeconds / frames / kAgents * 1e6;
    state.counters["ratio_to_detour"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
    dtFreeCrowd(bare);
}
BENCHMARK(BM_Crowd64)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
