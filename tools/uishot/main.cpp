// uishot: loads a scene file (a UI panel, say), shows it in a desktop window for a
// few frames and writes the last one to a PNG. Usage:
//   uishot SCENE.json OUT.png [WIDTH HEIGHT]
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Desktop.h"
#include "engine/scene/SceneLoader.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace pea;
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: uishot SCENE.json OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    DesktopOptions options;
    options.screenshotPath = argv[2];
    options.frames = 3;
    options.window.title = "uishot";
    options.window.resizable = false;
    if (argc == 5) {
        options.window.width = std::atoi(argv[3]);
        options.window.height = std::atoi(argv[4]);
        if (options.window.width <= 0 || options.window.height <= 0) {
            std::fprintf(stderr, "uishot: WIDTH and HEIGHT must be whole numbers above 0\n");
            return 2;
        }
    }
    EngineConfig config;
    config.headless = false;
    Engine engine(config);
    LoadResult loaded = SceneLoader::LoadFile(argv[1], engine.CreateScene("uishot"));
    if (!loaded.ok) return 1; // the loader has logged each error with its place
    engine.ActivateLoaded(loaded.roots);
    int status = RunDesktop(engine, options);
    if (status == 0) Log::Info("uishot: wrote {}", options.screenshotPath);
    return status;
}
