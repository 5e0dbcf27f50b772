// Navigation: bake time for a 200-box course, and the frame cost of 16, 64 and 128
// agents, per agent and as a ratio to Detour's own crowd doing the same walk.
//
//   build/bench/bench-nav
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"

#include "DetourCrowd.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

using namespace pea;

namespace {

void AddBox(std::vector<Vector3>& t, Vector3 lo, Vector3 hi) {
    Vector3 p[8];
    for (int i = 0; i < 8; ++i) p[i] = Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const int quads[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                             {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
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

// N agents (16, 64, 128) walking between points of the course for a fixed number of
// frames. Our NavigationSystem and a bare Detour crowd on the same mesh get the same
// starts, the same sequence of targets per agent and the same re-targeting rule (a new
// target once within kArrive of the current one, checked after each frame outside the
// timed part), and the bare crowd the same avoidance and agent parameters as ours; each
// frame times one Navigate and one dtCrowd::update side by side. Reported: microseconds
// per agent per frame on each side, their ratio, and how many targets each side reached
// (so a side that stalls shows), and how many agent-frames each side spent moving, with
// the ratio of the cost per moving agent-frame (per_moving_vs_detour: equal work on both
// sides, where ratio_to_detour flatters the side whose agents stand more). Cost should grow at most linearly
// with the agents: us_per_agent should stay flat across N, in the spread walk and in the race pack.
void BM_Crowd(benchmark::State& state) {
    const int kAgents = static_cast<int>(state.range(0));
    // Spread: each agent walks its own random targets. Pack: a race, everyone starting
    // together and running for the same targets, arriving once within a stage's reach.
    const bool pack = state.range(1) != 0;
    constexpr int kFrames = 600; // 10 s of play
    constexpr int kTargets = 64; // per agent, cycled
    constexpr float kFrame = 1.f / 60.f;
    const float kArrive = pack ? 3.f : 0.6f;
    Engine engine;
    auto& nav = engine.System<NavigationSystem>();
    nav.cacheFolder.clear();
    nav.Bake(Course(), NavMeshBuildSettings{});
    const NavMesh& mesh = *nav.navMesh();

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(3, 117), z(3, 57);
    auto randomPoint = [&] {
        NavMeshHit hit;
        while (!mesh.FindNearest({x(rng), 1, z(rng)}, {0.5f, 3, 0.5f}, hit)) {
        }
        return hit;
    };
    std::vector<NavMeshHit> starts;
    std::vector<std::vector<NavMeshHit>> targets(kAgents);
    std::uniform_real_distribution<float> grid(-6, 6);
    for (int i = 0; i < kAgents; ++i) {
        if (pack) {
            NavMeshHit hit;
            while (!mesh.FindNearest({10 + grid(rng), 1, 30 + grid(rng)}, {0.5f, 3, 0.5f}, hit)) {
            }
            starts.push_back(hit);
        } else {
            starts.push_back(randomPoint());
        }
        if (pack && i > 0) targets[i] = targets[0];
        else
            for (int k = 0; k < kTargets; ++k) targets[i].push_back(randomPoint());
    }

    std::vector<NavMeshAgent*> ours;
    for (int i = 0; i < kAgents; ++i) {
        GameObject* go = GameObject::Create("agent");
        go->transform()->position(starts[i].position);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetDestination(targets[i][0].position);
        ours.push_back(a);
    }
    nav.Navigate(kFrame); // our agents enter the crowd with their parameters

    dtCrowd* bare = dtAllocCrowd();
    dtCrowdAgentParams params = nav.crowd()->getAgent(0)->params;
    params.userData = nullptr;
    bare->init(nav.crowd()->getAgentCount(), std::max(mesh.agentRadius(), params.radius), mesh.detour());
    bare->setObstacleAvoidanceParams(0, nav.crowd()->getObstacleAvoidanceParams(0));
    for (int i = 0; i < kAgents; ++i) {
        int idx = bare->addAgent(&starts[i].position.x, &params);
        bare->requestMoveTarget(idx, targets[i][0].polygon, &targets[i][0].position.x);
    }
    std::vector<int> oursNext(kAgents, 0), bareNext(kAgents, 0);
    long oursReached = 0, bareReached = 0;
    // Agent-frames in which an agent moved, on each side: a side whose agents stand
    // (arrived early, waiting on a path) does less work, so the cost is compared per moving agent.
    long oursMoving = 0, bareMoving = 0;
    auto moving = [](const float* v) { return v[0] * v[0] + v[2] * v[2] > 0.01f; };
    auto near = [&](const float* p, const Vector3& t) {
        float dx = p[0] - t.x, dz = p[2] - t.z;
        return dx * dx + dz * dz < kArrive * kArrive;
    };

    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            auto t0 = Clock::now();
            nav.Navigate(kFrame);
            auto t1 = Clock::now();
            bare->update(kFrame, nullptr);
            auto t2 = Clock::now();
            oursSeconds += std::chrono::duration<double>(t1 - t0).count();
            bareSeconds += std::chrono::duration<double>(t2 - t1).count();
            for (int i = 0; i < kAgents; ++i) {
                Vector3 v = ours[i]->velocity();
                oursMoving += moving(&v.x);
                bareMoving += moving(bare->getAgent(i)->vel);
                Vector3 p = ours[i]->transform()->position();
                if (near(&p.x, targets[i][oursNext[i] % kTargets].position)) {
                    ++oursReached;
                    ours[i]->SetDestination(targets[i][++oursNext[i] % kTargets].position);
                }
                if (near(bare->getAgent(i)->npos, targets[i][bareNext[i] % kTargets].position)) {
                    ++bareReached;
                    const NavMeshHit& g = targets[i][++bareNext[i] % kTargets];
                    bare->requestMoveTarget(i, g.polygon, &g.position.x);
                }
            }
        }
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["agents"] = kAgents;
    state.counters["us_per_agent"] = oursSeconds / frames / kAgents * 1e6;
    state.counters["detour_us_per_agent"] = bareSeconds / frames / kAgents * 1e6;
    state.counters["ratio_to_detour"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
    state.SetLabel("bare: Detour's own dtCrowd, same mesh, starts, targets and agent parameters");
    state.counters["moving_agent_frames"] = static_cast<double>(oursMoving);
    state.counters["detour_moving_agent_frames"] = static_cast<double>(bareMoving);
    // Equal work: the cost of one agent moving for one frame on each side.
    state.counters["per_moving_vs_detour"] = bareSeconds > 0 && oursMoving > 0 && bareMoving > 0
                                                 ? (oursSeconds / static_cast<double>(oursMoving)) /
                                                       (bareSeconds / static_cast<double>(bareMoving))
                                                 : 0;
    state.counters["targets_reached"] = static_cast<double>(oursReached);
    state.counters["detour_targets_reached"] = static_cast<double>(bareReached);
    dtFreeCrowd(bare);
}
BENCHMARK(BM_Crowd)
    ->ArgsProduct({{16, 64, 128}, {0, 1}})
    ->ArgNames({"agents", "pack"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
