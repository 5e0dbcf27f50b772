#include "app/App.h"

#include "app/AutoPlayRun.h"
#include "app/ScriptSession.h"
#include "app/ViewCamera.h"

#include "engine/core/DesktopSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostSystem.h"
#include "engine/render/Desktop.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/AssetRoot.h"
#include "engine/scene/LaunchHooks.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneChecker.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSystem.h"
#include "game/core/LevelShortcut.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pea {

namespace {

struct Options {
    bool headless = false;
    int frames = 0;
    float frameTime = 0; // 0: the engine's default
    std::string prefsPath;
    bool sharedPrefs = false;
    std::string scene;
    bool checkScenes = false;
    std::vector<std::string> checkFiles;
    std::string screenshot;
    bool fullscreen = false;
    bool noVsync = false;
    std::string channel = "none";
    int msaa = 0; // the desktop settings' choice
    int shadowMap = RenderSystem::kShadowMapSize;
    ScriptOptions script;
    bool autoplay = false;
    AutoPlayOptions bot;
    std::string skill = "expert";
    std::string level;
    std::string view;
    std::vector<float> camera, target;
    bool dev = false;
    std::string log;
};

EngineConfig MakeConfig(const Options& o, const ScriptSession& session) {
    EngineConfig config;
    config.headless = o.headless;
    if (o.frameTime > 0) config.fixedFrameTime = o.frameTime;
    config.prefsPath = o.prefsPath.empty() ? Preferences::DefaultPath() : o.prefsPath;
    config.prefsShared = o.sharedPrefs;
    session.Configure(config);
    return config;
}

// What the parser cannot tell is wrong with the options: "" when nothing, else the one line
// that says which and why (status 2, as a parse fault).
std::string OptionProblem(const Options& o, const CLI::App& cli) {
    if (cli.get_option("--prefs")->count() > 0 && o.prefsPath.empty())
        return "--prefs needs a file name (it was given an empty one; the player's own store is not used)";
    if (!o.screenshot.empty() && std::filesystem::is_directory(o.screenshot))
        return "--screenshot " + Printable(o.screenshot) + " is a folder; name the PNG file to write";
    for (const auto* point : {&o.camera, &o.target})
        for (float v : *point)
            if (!std::isfinite(v))
                return std::string(point == &o.camera ? "--camera" : "--target") +
                       " needs three finite numbers X,Y,Z";
    return {};
}

// One copy of the game per preference store: a second would overwrite the coins the
// first earns (each writes the balance it holds). False, with one line, when another
// process has the store.
bool OwnsPreferences(Engine& engine) {
    if (!engine.prefs().lockedOut()) return true;
    std::fprintf(stderr,
                 "pea-party: another copy of the game is using the preference store %s; close it, or give "
                 "this one its own store with --prefs FILE\n",
                 Printable(engine.prefs().path()).c_str());
    return false;
}

// The game's first scene, as on the phone: every launch begins there.
constexpr const char* kStartupScene = "health";

// The stand-in host; the start-up scene, with the launch hooks run once it is the active
// scene; then the scene asked for on the command line (if any), a developer's shortcut
// that replaces it.
bool StartGame(const Options& o, ScriptSession& session, bool windowed) {
    Engine::Current().devKeys = o.dev;
    // A desktop has keys and a mouse: the HUD shows their prompts until a finger or a pad is used.
    Engine::Current().controls.scheme = InputScheme::Keyboard;
    if (!session.Begin(windowed)) return false;
    DesktopHostSettings host;
    host.channel = o.channel;
    HostSystem::Get().Attach(session.Wrap(std::make_shared<DesktopHost>(host)));
    // An assets folder without it (a test fixture's) starts from an empty scene.
    bool hasStartup = std::filesystem::exists(SceneSystem::ScenePath(kStartupScene));
    if (!LaunchHooks::Program().Launch(hasStartup ? kStartupScene : "")) {
        std::fprintf(stderr, "pea-party: the start-up scene \"%s\" did not load\n", kStartupScene);
        return false;
    }
    if (!o.view.empty() || !o.camera.empty())
        ViewCamera::Create(o.view,
                           o.camera.empty() ? Vector3() : Vector3(o.camera[0], o.camera[1], o.camera[2]),
                           o.target.empty() ? Vector3() : Vector3(o.target[0], o.target[1], o.target[2]));
    if (!o.level.empty()) {
        std::optional<SceneName> level = EnumParse<SceneName>(o.level);
        if (!level || *level == SceneName::无) {
            std::fprintf(stderr, "pea-party: --level: \"%s\" is not a level (PeaMap, PeaMap2, RaceMap)\n",
                         o.level.c_str());
            return false;
        }
        LevelShortcut::Create(*level);
    }
    if (o.scene.empty() || SceneManager::LoadScene(o.scene)) return true;
    std::fprintf(stderr, "pea-party: the scene \"%s\" did not load\n", Printable(o.scene).c_str());
    return false;
}

/// --check-scenes [FILE...]: every error on stderr, a summary on stdout; 1 when any error was found.
int RunCheckScenes(const Options& o) {
    EngineConfig config; // headless, preferences in memory: checking touches nothing of the player's
    Engine engine(config);
    std::vector<std::string> files = o.checkFiles.empty() ? SceneChecker::ShippedFiles() : o.checkFiles;
    CheckReport report = SceneChecker::Check(files, [](const std::string& line) {
        std::fputs(Printable(line, std::string::npos).c_str(), stderr);
        std::fputc('\n', stderr);
    });
    std::printf("checked %d file%s: %d error%s\n", report.files, report.files == 1 ? "" : "s", report.errors,
                report.errors == 1 ? "" : "s");
    // The count itself is not returned: Linux keeps only eight bits of an exit status, so 256
    // errors would read as 0.
    return report.errors > 0 ? 1 : 0;
}

/// --headless [--scene NAME] [--frames N]: fixed frame time, no window, no audio device.
/// With --script, as many frames as the script takes (--frames caps them), as fast as the machine goes.
int RunHeadless(const Options& o) {
    ScriptSession session(o.script);
    if (!session.Load()) return 2;
    Engine engine(MakeConfig(o, session));
    if (!OwnsPreferences(engine) || !StartGame(o, session, false)) return 1;
    if (o.autoplay)
        return session.Finish(AttachAutoPlay(engine, o.bot) ? RunAutoPlayHeadless(engine, o.bot) : 1);
    const int n = o.frames > 0 ? o.frames : session.scripted() ? 0 : 1;
    for (int i = 0; (n == 0 || i < n) && !engine.quitRequested(); ++i) engine.Step(session.NextFrameTime());
    return session.Finish(0);
}

/// The desktop window, real frame times; with --screenshot, N fixed-time frames and a PNG of the last.
/// In the browser the run outlives this function (its frames come from the page), so the
/// session and the engine live on the heap until the loop's end lets them go.
int RunWindowed(const Options& o) {
    struct Run {
        explicit Run(const ScriptOptions& script) : session(script) {}
        ScriptSession session;
        std::optional<Engine> engine;
    };
    auto run = std::make_shared<Run>(o.script);
    ScriptSession& session = run->session;
    if (!session.Load()) return 2;
    Engine& engine = run->engine.emplace(MakeConfig(o, session));
    if (!OwnsPreferences(engine)) return 1;
    RenderSystem& render = engine.System<RenderSystem>();
    render.shadowMapSize = o.shadowMap;
    if (!StartGame(o, session, true)) return 1;
    if (o.autoplay && !AttachAutoPlay(engine, o.bot)) return 1;
    // The player's desktop settings; a scripted run keeps the defaults so it plays the same anywhere.
    DesktopSettings settings =
        session.scripted() ? DesktopSettings{} : DesktopSettings::Load(DesktopSettings::DefaultPath());
    engine.controls.settings = settings.controls;
    render.msaaSamples = o.msaa > 0 ? o.msaa : settings.antialiasing;
    engine.desktopSettings = settings;
    // The settings dialog writes its changes back, except in a scripted run.
    if (!session.scripted()) engine.desktopSettingsPath = DesktopSettings::DefaultPath();
    DesktopOptions d;
    d.window.iconPath = Resources::Root() + "/UIArt/Icon.png";
    d.window.fullscreen = o.fullscreen || settings.fullscreen;
    d.window.vsync = !o.noVsync && settings.vsync;
    d.window.width = settings.windowWidth;
    d.window.height = settings.windowHeight;
    d.frames = o.frames;
    d.screenshotPath = o.screenshot;
    return RunDesktop(engine, d, [run](int status) mutable {
        status = run->session.Finish(status);
        run->engine.reset();
        return status;
    });
}

// CLI11 reports its own faults with codes of its own (105, 109...); to a caller every
// one of them is a bad command line, status 2, said on stderr with the usage line.
int CommandLineFault(const CLI::App& cli, const CLI::ParseError& e) {
    if (cli.exit(e) == 0) return 0; // --help
    return 2;
}
std::string CommandLineFaultMessage(const CLI::App* cli, const CLI::Error& e) {
    return std::string("pea-party: ") + e.what() + "\n" + CLI::Formatter().make_usage(cli, "pea-party") +
           "Run with --help for more information.\n";
}

// Every run leaves its log in a file as well, for a bug report; the run before is kept
// beside it. Only a file asked for with --log must work: without it the run goes on.
bool StartRunLog(const std::string& chosen) {
    const std::string path = chosen.empty() ? Log::DefaultRunFilePath() : chosen;
    if (path.empty()) return true;
    std::string why;
    if (Log::StartRunFile(path, why)) {
        Log::Info("pea-party {}: this run's log is {}", PEA_VERSION, path);
        return true;
    }
    std::fprintf(stderr, "pea-party: cannot write the log file %s: %s\n", Printable(path).c_str(),
                 why.c_str());
    return chosen.empty();
}

// Without its files a run would open a black window and wait, so they are looked
// for before anything opens. The log names the folder used.
bool LocateAssets() {
    const std::string root = Resources::AssetsRoot();
    if (!root.empty()) {
        Log::Info("assets: {}", root);
        return true;
    }
    std::string tried;
    for (const std::string& folder : FindAssetRoot().tried) tried += (tried.empty() ? "" : ", ") + folder;
    Log::Error(
        "the game's assets are missing: no scenes/ folder in {} (set PEA_ASSETS to the folder that holds "
        "them)",
        tried);
    return false;
}

} // namespace

int RunApp(int argc, char** argv) {
    CLI::App cli{"Pea Party: a 3D party platformer", "pea-party"};
    Options o;
    bool version = false;
    auto* headless =
        cli.add_flag("--headless", o.headless, "run without a window, audio device or GL (tests, bots, CI)");
    cli.add_option("--frames", o.frames, "stop after this many frames (0: run until closed)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option(
           "--frame-time", o.frameTime,
           "seconds each fixed-time frame lasts (headless runs, the bot's and --screenshot's frames); "
           "default 1/60")
        ->check(CLI::Range(0.001f, 1.f / 3.f));
    auto* scene =
        cli.add_option("--scene", o.scene,
                       "load this scene (assets/scenes/NAME.json) instead of the start scene (tests, "
                       "model sheets)");
    cli.add_option("--level", o.level,
                   "development: start as always, then go straight from the start scene through the loading "
                   "screen into this level (PeaMap, PeaMap2, RaceMap)")
        ->excludes(scene);
    auto* view = cli.add_option(
        "--view", o.view, "draw from the level's viewpoint of this name (e.g. Overview), without the panels");
    auto* camera = cli.add_option("--camera", o.camera, "draw from this point, without the panels: X,Y,Z")
                       ->delimiter(',')
                       ->expected(3)
                       ->excludes(view);
    cli.add_option("--target", o.target, "with --camera: the point looked at, X,Y,Z")
        ->delimiter(',')
        ->expected(3)
        ->needs(camera);
    camera->needs(cli.get_option("--target"));
    auto* check =
        cli.add_option("--check-scenes", o.checkFiles,
                       "check the named scene and prefab files (default: all shipped ones) and exit");
    check->expected(0, -1);
    cli.add_option(
           "--screenshot", o.screenshot,
           "draw --frames frames (at the fixed frame time), write the last to this PNG and exit; needs a "
           "display (xvfb-run supplies one)")
        ->excludes(headless);
    cli.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 or Alt+Enter toggles)")
        ->excludes(headless);
    cli.add_flag("--no-vsync", o.noVsync, "do not wait for the display's refresh")->excludes(headless);
    cli.add_option("--channel", o.channel, "distribution channel the stand-in host reports (default: none)");
    cli.add_option("--msaa", o.msaa,
                   "anti-aliasing samples per pixel, 1 for none (default: the settings file's antialiasing, "
                   "else 4, or 1 on a software GL)")
        ->check(CLI::Range(0, 16))
        ->excludes(headless);
    cli.add_option("--shadow-map", o.shadowMap,
                   "shadow map texels a side (default: " + std::to_string(RenderSystem::kShadowMapSize) + ")")
        ->check(CLI::Range(RenderSystem::kMinShadowMapSize, RenderSystem::kMaxShadowMapSize))
        ->excludes(headless);
    cli.add_option("--prefs", o.prefsPath, "preference file (default: $PEA_PREFS or the XDG data folder)");
    cli.add_flag("--shared-prefs", o.sharedPrefs,
                 "tests and tools: share the preference file with other copies started with --shared-prefs "
                 "(without it a second copy on one file is refused; shared copies each write the coins they "
                 "hold, so one overwrites what another earned)");
    AddScriptOptions(cli, o.script, headless);
    auto* autoplay = cli.add_flag("--autoplay", o.autoplay,
                                  "a bot plays the levels from the menu through the on-screen controls "
                                  "(--seed seeds it, --trace records its goals and give-ups); headless it "
                                  "reports each level and the run's frame and memory figures");
    cli.add_option("--minutes", o.bot.minutes,
                   "with --autoplay --headless: game minutes to loop over the levels")
        ->check(CLI::NonNegativeNumber)
        ->needs(autoplay);
    cli.add_option("--autoplay-skill", o.skill,
                   "with --autoplay: expert (exact, at once; the default) or novice (notices hazards late, "
                   "presses and steers with a newcomer's scatter)")
        ->check(CLI::IsMember({"expert", "novice"}))
        ->needs(autoplay);
    cli.add_option("--autoplay-level", o.bot.levels,
                   "with --autoplay: a level to play (PeaMap, PeaMap2, RaceMap), repeatable, in order")
        ->needs(autoplay);
    cli.add_flag("--dev", o.dev, "development keys: D kills the player, Delete clears the preference store");
    cli.add_option("--log", o.log,
                   "write the run's log to this file (default: $XDG_STATE_HOME/pea-party/pea-party.log; the "
                   "previous run's is kept as FILE.1)");
    cli.add_flag("--version", version, "print the version and exit");
    cli.failure_message(CommandLineFaultMessage);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return CommandLineFault(cli, e);
    }
    if (scene->count() > 0 && o.scene.empty()) {
        std::fputs("pea-party: --scene needs a scene name (it was given an empty one)\n", stderr);
        return 2;
    }
    if (std::string problem = OptionProblem(o, cli); !problem.empty()) {
        std::fprintf(stderr, "pea-party: %s\n", problem.c_str());
        return 2;
    }
    o.checkScenes = check->count() > 0;
    std::erase(o.checkFiles, std::string()); // the flag given alone leaves one empty value
    if (version) {
        std::printf("pea-party %s\n", PEA_VERSION);
        return 0;
    }
    o.bot.skill = EnumParse<BotSkill>(o.skill).value_or(BotSkill::expert);
    if (o.script.seed) o.bot.seed = static_cast<int>(*o.script.seed);
    if (!StartRunLog(o.log) || !LocateAssets()) return 1;
    if (o.checkScenes) return RunCheckScenes(o);
    return o.headless ? RunHeadless(o) : RunWindowed(o);
}

} // namespace pea
