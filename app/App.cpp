#include "app/App.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace pea {

int RunApp(int argc, char** argv) {
    CLI::App cli{"Pea Party: a 3D party platformer"};
    bool headless = false, version = false;
    int frames = 0;
    std::string prefsPath;
    cli.add_flag("--headless", headless, "run without a window, audio device or GL (tests, bots, CI)");
    cli.add_option("--frames", frames, "stop after this many frames (0: run until closed)")->check(CLI::NonNegativeNumber);
    cli.add_option("--prefs", prefsPath, "preference file (default: $PEA_PREFS or the XDG data folder)");
    cli.add_flag("--version", version, "print the version and exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (version) {
        std::printf("pea-party %s\n", PEA_VERSION);
        return 0;
    }
    EngineConfig config;
    config.headless = headless;
    config.prefsPath = prefsPath.empty() ? Preferences::DefaultPath() : prefsPath;
    Engine engine(config);
    if (!headless) {
        Log::Error("no window support in this build yet; run with --headless");
        return 1;
    }
    engine.RunFrames(frames > 0 ? frames : 1);
    return 0;
}

} // namespace pea
