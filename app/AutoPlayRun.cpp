#include "app/AutoPlayRun.h"

#include "engine/core/FrameHistogram.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"
#include "engine/scene/SceneSystem.h"
#include "engine/script/Trace.h"
#include "game/bot/AutoPlay.h"
#include "game/core/GameManager.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace pea {

namespace {

// The start scene's managers and interface, for an assets folder whose start-up
// scene leads nowhere yet: the same objects the start scene places.
constexpr const char* kStartObjects = R"({"objects": [
 {"id": 1, "name": "GameManager", "components": [{"$type": "GameManager"}]},
 {"id": 2, "name": "AudioManager", "components": [{"$type": "AudioManager", "Click_SE": "Sound/点击音效",
  "complete_SE": "Sound/通关音效", "die_SE": "Sound/死亡音效", "rewardLockOn_SE": "Sound/奖励地图解锁音效",
  "gameScene_BGM": "Sound/场景背景音", "mainMenu_BGM": "Sound/主界面背景音"}]},
 {"id": 3, "name": "RewardNode", "components": [{"$type": "Constant", "isTest": false}]},
 {"id": 4, "prefab": "UI/UIRoot", "name": "UI"}
]})";

// Kept for the program's life: the start objects' prefab templates live in it.
LoadResult g_start;

// Stands in for the start scene by building kStartObjects into the active scene. False when the
// text does not parse or the loader reports failure.
bool BuildStartObjects(Engine& engine) {
    auto source = SceneSource::FromText(kStartObjects, "autoplay start objects");
    if (!source->ok()) {
        std::fprintf(stderr, "pea-party: %s\n", source->error().c_str());
        return false;
    }
    PrefabSources prefabs;
    g_start = SceneLoader::Build(*source, engine.ActiveScene(), prefabs);
    for (auto& e : g_start.errors) std::fprintf(stderr, "pea-party: %s\n", e.c_str());
    engine.ActivateLoaded(g_start.roots);
    return g_start.ok;
}

// Not owned: the bot belongs to its game object. Null until AttachAutoPlay has succeeded.
AutoPlay* g_bot = nullptr;

// The first two numbers in statm are total and resident size in pages. With 4096-byte pages, 25600
// resident pages make 100 MB; an unreadable file gives 0.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
// The high-water mark of the whole process, start-up included, so it can exceed both the start and
// end figures.
double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0; // kilobytes on Linux
}

} // namespace

bool AttachAutoPlay(Engine& engine, const AutoPlayOptions& o) {
    std::vector<SceneName> levels;
    for (const std::string& name : o.levels) {
        auto level = EnumParse<SceneName>(name);
        if (!level || *level == SceneName::无) {
            std::fprintf(stderr,
                         "pea-party: --autoplay-level \"%s\" is no level (PeaMap, PeaMap2, RaceMap)\n",
                         name.c_str());
            return false;
        }
        levels.push_back(*level);
    }
    bool hasStartScene = std::filesystem::exists(SceneSystem::ScenePath(kAutoPlayStartScene));
    if (!hasStartScene && !GameManager::instance && !BuildStartObjects(engine)) return false;
    GameObject* go = GameObject::Create("AutoPlay");
    DontDestroyOnLoad(go);
    g_bot = go->AddComponent<AutoPlay>();
    g_bot->seed = o.seed;
    g_bot->skill = o.skill;
    if (!levels.empty()) g_bot->levels = levels;
    g_bot->trace = [](const std::string& line) {
        if (Trace::active()) Trace::Emit("autoplay", {{"note", line}});
    };
    return true;
}

int RunAutoPlayHeadless(Engine& engine, const AutoPlayOptions& o) {
    if (!g_bot) return 1;
    const double startMb = ResidentMegabytes();
    std::map<SceneName, FrameHistogram> perLevel;
    FrameHistogram all;
    int cleared = 0, failed = 0;
    g_bot->onRun = [&](const LevelRun& r) {
        (r.cleared ? cleared : failed) += 1;
        std::string left = r.timeLeft >= 0 ? fmt::format(", {:.1f} s left", r.timeLeft) : "";
        std::printf("%-8s seed %d %s, frames of %.4f s: %s in %.1f s%s, %d jumps, %d deaths, %d goals given "
                    "up, the bean hidden at most %.2f s%s, %.1f MB%s\n",
                    EnumName(r.level).c_str(), o.seed, EnumName(o.skill).c_str(),
                    engine.config().fixedFrameTime, r.cleared ? "cleared" : "NOT cleared", r.seconds,
                    left.c_str(), r.jumps, r.deaths, r.givenUp, r.longestHidden,
                    r.longestHidden > 0.5f ? " (hidden too long)" : "", ResidentMegabytes(),
                    r.why.empty() ? "" : (" (" + r.why + ")").c_str());
        std::fflush(stdout);
    };
    const size_t once = g_bot->levels.size();
    // Without --minutes each level is played once; a level that never ends is
    // abandoned by the bot itself, so the cap only guards against a stuck menu.
    const double limit = (o.minutes > 0 ? o.minutes : 20.0 * static_cast<double>(once)) * 60.0;
    int64_t frames = 0;
    while (!engine.quitRequested() && Time::unscaledTime() < limit) {
        if (o.minutes <= 0 && g_bot->runs().size() >= once) break;
        SceneName level = g_bot->playing();
        auto t0 = std::chrono::steady_clock::now();
        engine.RunFrames(1);
        float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
        all.Add(ms);
        if (level != SceneName::无) perLevel[level].Add(ms);
    }
    const double endMb = ResidentMegabytes();
    std::printf("autoplay: %lld frames of %.4f s (%.1f game minutes), %zu levels played, %d cleared, %d not "
                "cleared\n",
                static_cast<long long>(frames), engine.config().fixedFrameTime, Time::unscaledTime() / 60.0,
                g_bot->runs().size(), cleared, failed);
    std::printf("memory: %.1f MB at the start, %.1f MB at the end, %.1f MB peak\n", startMb, endMb,
                PeakMegabytes());
    for (auto& [level, costs] : perLevel)
        std::printf("frame cost %-8s: median %.3f ms, slowest %.3f ms over %zu frames\n",
                    EnumName(level).c_str(), costs.Median(), costs.worst(),
                    static_cast<size_t>(costs.count()));
    std::printf("frame cost overall : median %.3f ms, slowest %.3f ms\n", all.Median(), all.worst());
    return failed == 0 && cleared > 0 ? 0 : 1;
}

} // namespace pea
