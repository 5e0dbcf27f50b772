// bench-startup: wall time from an empty engine to the main menu, headless, the way
// `pea-party --headless` starts: start-up notice, start scene, start screen (its
// 3 s hold runs at the fixed frame time), main menu.
#include "engine/core/Engine.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/ui/PanelManager.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace pea;

static void StartToMainMenu(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        Engine engine;
        HostSystem::Get().Attach(std::make_shared<DesktopHost>());
        SceneManager::LoadScene("health");
        frames = 0;
        auto open = [] {
            return PanelManager::instance && PanelManager::instance->nowOpenPanel == PanelType::MainMenuPanel;
        };
        while (!open() && frames < 600) {
            engine.RunFrames(1);
            ++frames;
        }
        if (!open()) state.SkipWithError("the main menu did not open");
    }
    state.counters["frames"] = frames;
}
BENCHMARK(StartToMainMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
