#include "engine/render/Desktop.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

#include <SDL_timer.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <filesystem>

namespace pea {

namespace {

// The loop's state between frames: the desktop calls Frame until it says stop, the browser
// calls it from its animation frame (a page must never block inside one).
struct DesktopLoop {
    Engine& engine;
    RenderSystem& render;
    DesktopOptions options;
    std::function<int(int)> done;
    bool screenshot = false;
    int frames = 0;
    int frame = 0;
    uint64_t last = 0;
    double tick = 0;

    bool Frame() {
        ++frame;
        uint64_t now = SDL_GetPerformanceCounter();
        float dt = screenshot ? engine.config().fixedFrameTime : float(double(now - last) * tick);
        last = now;
        if (screenshot && frame == frames) render.RequestScreenshot(options.screenshotPath);
        engine.Step(dt);
        if (render.quitRequested() || engine.quitRequested()) return false;
        return frames == 0 || frame < frames;
    }

    int End() {
        render.Detach();
        int status = 0;
        if (screenshot && !std::filesystem::exists(options.screenshotPath)) {
            Log::Error("no screenshot was written to {}", options.screenshotPath);
            status = 1;
        }
        return done(status);
    }
};

#ifdef __EMSCRIPTEN__
void BrowserFrame(void* arg) {
    auto* loop = static_cast<DesktopLoop*>(arg);
    const bool more = loop->Frame();
    // The page keeps its loading screen up until the game has drawn.
    if (loop->frame == 1)
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    if (more) return;
    emscripten_cancel_main_loop();
    const int status = loop->End();
    delete loop;
    // The page hears of the end (the browser tests wait for it): the game has nowhere to exit to.
    EM_ASM(
        {
            if (Module.onGameEnd) Module.onGameEnd($0);
        },
        status);
}
#endif

} // namespace

int RunDesktop(Engine& engine, const DesktopOptions& options, std::function<int(int)> done) {
    std::string why;
    auto window = Window::Create(options.window, &why);
    if (!window) {
        Log::Error("cannot open the game window: {} (on a server, run under xvfb-run)", why);
        return done(1);
    }
    if (window->invisible() && options.frames == 0 && options.screenshotPath.empty()) {
        Log::Error(
            "cannot show the game window: there is no display (run under a desktop or xvfb-run, or give "
            "--frames or --screenshot)");
        return done(1);
    }
    RenderSystem& render = engine.System<RenderSystem>();
    if (!render.Attach(std::move(window))) return done(1);

    auto loop = std::make_unique<DesktopLoop>(DesktopLoop{engine, render, options, std::move(done)});
    loop->screenshot = !options.screenshotPath.empty();
    loop->frames = loop->screenshot ? std::max(options.frames, 1) : options.frames;
    if (loop->screenshot) {
        std::error_code ec;
        std::filesystem::remove(options.screenshotPath, ec);
    }
    loop->last = SDL_GetPerformanceCounter();
    loop->tick = 1.0 / double(SDL_GetPerformanceFrequency());
#ifdef __EMSCRIPTEN__
    // Every animation frame (0: the browser's own rate); the program's main returns at once.
    emscripten_set_main_loop_arg(BrowserFrame, loop.release(), 0, false);
    return kStillRunning;
#else
    while (loop->Frame()) {
    }
    return loop->End();
#endif
}

} // namespace pea
