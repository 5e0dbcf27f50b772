// bench-startup: wall time from an empty engine to the main menu, headless, the way
// `pea-party --headless` starts: start-up notice, start scene, start screen (its
// start button pressed as soon as it is wired), main menu.
#include "engine/core/Engine.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/ui/NewMenuPanel.h"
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
        auto open = [](PanelType t) {
            return PanelManager::instance && PanelManager::instance->nowOpenPanel == t;
        };
        bool shown = false; // the start screen wires its button when it first runs
        while (!open(PanelType::MainMenuPanel) && frames < 600) {
            if (shown) {
                auto* screen = FindObjectOfType<NewMenuPanel>();
                if (screen && screen->startBtn) screen->startBtn->onClick.Invoke();
            }
            shown = open(PanelType::NewMenuPanel);
            engine.RunFrames(1);
            ++frames;
        }
        if (!open(PanelType::MainMenuPanel)) state.SkipWithError("the main menu did not open");
    }
    state.counters["frames"] = frames;
}
BENCHMARK(StartToMainMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
