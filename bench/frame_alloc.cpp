// Heap allocations per frame in steady headless play: a frame of a level that
// has settled should not touch the heap (neither operator new nor Bullet's
// allocator), the bot's own work included.
//
// BM_IdleFrame: the game starts headless as `pea-party --headless --level NAME`
// does (start-up scene, menu, loading screen, the level), settles for 600 frames
// (start hints, countdown), then counts over 600 frames with the player idle.
// BM_BotFrame: the bot plays the level from the menu (as `--autoplay` does);
// counted from its 300th frame in the level for 900 frames or until it leaves.
// Reported: allocations per frame (C++ heap and Bullet's), and how many of the
// counted frames allocated at all. Goal: 0. There is no bare side: the goal is
// the figure.
//
//   build/bench/bench-frame_alloc
//   PEA_TRACE_ALLOC=1 build/bench/bench-frame_alloc   (a stack for each allocation of a counted frame)
#include "CountingAllocator.h"

#include "engine/core/Engine.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostSystem.h"
#include "engine/scene/LaunchHooks.h"
#include "game/bot/AutoPlay.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/core/LevelShortcut.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace pea;

namespace {

const SceneName kLevels[] = {SceneName::PeaMap, SceneName::RaceMap, SceneName::PeaMap2};

/// Allocations counted frame by frame.
struct FrameCount {
    long cpp = 0, bullet = 0, frames = 0, framesAllocating = 0;

    void Frame(Engine& engine) {
        g_trace = std::getenv("PEA_TRACE_ALLOC") != nullptr;
        long before = g_allocations.load(), bulletBefore = g_bulletAllocations.load();
        engine.RunFrames(1);
        long n = g_allocations.load() - before, b = g_bulletAllocations.load() - bulletBefore;
        g_trace = false;
        cpp += n;
        bullet += b;
        ++frames;
        framesAllocating += n + b > 0;
    }
    void Report(benchmark::State& state, SceneName level) const {
        double f = frames > 0 ? static_cast<double>(frames) : 1;
        state.SetLabel(EnumName(level) + "; no bare side: the goal is 0");
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["allocations_per_frame"] = static_cast<double>(cpp) / f;
        state.counters["bullet_allocations_per_frame"] = static_cast<double>(bullet) / f;
        state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
        state.counters["goal"] = 0;
    }
};

/// A headless game launched as the program launches it.
std::unique_ptr<Engine> Launch() {
    auto engine = std::make_unique<Engine>();
    CountBulletAllocations();
    HostSystem::Get().Attach(std::make_shared<DesktopHost>(DesktopHostSettings{}));
    if (!LaunchHooks::Program().Launch("health")) return nullptr;
    return engine;
}

bool InLevel(SceneName level) {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->nowLevel && gm->nowMapSceneName == level;
}

void BM_IdleFrame(benchmark::State& state) {
    const SceneName level = kLevels[state.range(0)];
    std::unique_ptr<Engine> engine = Launch();
    if (!engine) return state.SkipWithError("the game did not launch");
    LevelShortcut::Create(level);
    for (int i = 0; i < 3000 && !InLevel(level); ++i) engine->RunFrames(1);
    if (!InLevel(level)) return state.SkipWithError("the level did not load");
    engine->RunFrames(600);
    FrameCount count;
    for (auto _ : state)
        for (int i = 0; i < 600; ++i) count.Frame(*engine);
    count.Report(state, level);
}
BENCHMARK(BM_IdleFrame)->DenseRange(0, 2)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BotFrame(benchmark::State& state) {
    const SceneName level = kLevels[state.range(0)];
    std::unique_ptr<Engine> engine = Launch();
    if (!engine) return state.SkipWithError("the game did not launch");
    GameObject* go = GameObject::Create("AutoPlay");
    DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<AutoPlay>();
    bot->levels = {level};
    for (int i = 0; i < 6000 && bot->playing() != level; ++i) engine->RunFrames(1);
    for (int i = 0; i < 300 && bot->playing() == level; ++i) engine->RunFrames(1);
    if (bot->playing() != level) return state.SkipWithError("the bot did not get into the level");
    FrameCount count;
    for (auto _ : state)
        for (int i = 0; i < 900 && bot->playing() == level; ++i) count.Frame(*engine);
    count.Report(state, level);
}
BENCHMARK(BM_BotFrame)->DenseRange(0, 2)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
