#pragma once
// Runs the game in a desktop window, or the browser's canvas: opens it, attaches it
// to the render system and steps the engine with real frame times until it closes.
#include "engine/render/Window.h"

#include <functional>
#include <string>

namespace pea {

class Engine;

struct DesktopOptions {
    WindowOptions window;
    /// Stop after this many frames (0: run until the window closes).
    int frames = 0;
    /// With a path: draw `frames` frames (at least one) at the engine's fixed frame
    /// time, so the picture is repeatable, write the last one to this PNG and stop.
    std::string screenshotPath;
};

/// What RunDesktop returns in the browser, whose animation frames run the loop after
/// the program's main has returned; `done` is called when the loop ends.
inline constexpr int kStillRunning = -1;

/// Runs the loop and ends with `done(status)`, which cleans up after the run and returns
/// the program's exit status; the status is 0, or 1 with an error line when no window
/// could be opened or the screenshot could not be written. The desktop returns what
/// `done` returned; the browser returns kStillRunning at once.
int RunDesktop(Engine& engine, const DesktopOptions& options, std::function<int(int)> done);
/// The same with nothing to clean up (tools and tests on the desktop).
inline int RunDesktop(Engine& engine, const DesktopOptions& options) {
    return RunDesktop(engine, options, [](int status) { return status; });
}

} // namespace pea
