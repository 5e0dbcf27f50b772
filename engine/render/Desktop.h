#pragma once
// Runs the game in a desktop window: opens it, attaches it to the render system
// and steps the engine with real frame times until the window closes.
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

/// Returns the program's exit status: 0, or 1 with an error line when no window
/// could be opened or the screenshot could not be written.
int RunDesktop(Engine& engine, const DesktopOptions& options);

} // namespace pea
