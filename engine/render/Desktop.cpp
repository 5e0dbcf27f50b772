/*
 * Opens a window, hands it to the render system and steps the engine until a frame limit or a quit
 * request ends the loop. A screenshot run uses the same loop with a fixed time step and is judged
 * by whether the file exists afterwards.
 */
#include "engine/render/Desktop.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

#include <SDL_timer.h>

#include <filesystem>

namespace pea {

int RunDesktop(Engine& engine, const DesktopOptions& options) {
    std::string why;
    auto window = Window::Create(options.window, &why);
    if (!window) {
        Log::Error("cannot open the game window: {} (on a server, run under xvfb-run)", why);
        return 1;
    }
    // With no display, no frame limit and no screenshot, the loop would run with no window for
    // anyone to close, so this combination is refused.
    if (window->invisible() && options.frames == 0 && options.screenshotPath.empty()) {
        Log::Error(
            "cannot show the game window: there is no display (run under a desktop or xvfb-run, or give "
            "--frames or --screenshot)");
        return 1;
    }
    RenderSystem& render = engine.System<RenderSystem>();
    if (!render.Attach(std::move(window))) return 1;

    const bool screenshot = !options.screenshotPath.empty();
    const int frames = screenshot ? std::max(options.frames, 1) : options.frames;
    if (screenshot) {
        std::error_code ec;
        // A picture left from an earlier run would satisfy the exists check after the loop. The
        // error code keeps a failed removal from throwing.
        std::filesystem::remove(options.screenshotPath, ec);
    }
    uint64_t last = SDL_GetPerformanceCounter();
    const double tick = 1.0 / double(SDL_GetPerformanceFrequency());
    for (int frame = 1; frames == 0 || frame <= frames; ++frame) {
        uint64_t now = SDL_GetPerformanceCounter();
        float dt = screenshot ? engine.config().fixedFrameTime : float(double(now - last) * tick);
        last = now;
        if (screenshot && frame == frames) render.RequestScreenshot(options.screenshotPath);
        engine.Step(dt);
        if (render.quitRequested() || engine.quitRequested()) break;
    }
    render.Detach();
    if (screenshot && !std::filesystem::exists(options.screenshotPath)) {
        Log::Error("no screenshot was written to {}", options.screenshotPath);
        return 1;
    }
    return 0;
}

} // namespace pea
