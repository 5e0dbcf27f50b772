#pragma once
// Script: a line-based input script (format in the README, "Scripted runs").
// Parsing checks every line and gathers every fault as "file:line: what", so a
// script with a fault is rejected before anything runs.
#include <string>
#include <vector>

namespace pea {

struct ScriptCommand {
    enum class Op {
        Frame,     // wait until frame `n`; `value` > 0 is that frame's time step
        FrameTime, // frame time step from now on (`value` seconds)
        WaitFrames,
        WaitSeconds,
        WaitFor,     // `n` frames, `value` real seconds, condition `name` `text`
        Key,         // `down`, key `key` (an SDL key code)
        Pointer,     // `phase`, pointer `n` (-1 the mouse, 0.. fingers), at (x, y) or object `name`
        Button,      // `down`, gamepad button `n` (an SDL controller button)
        Axis,        // gamepad axis `n` (an SDL controller axis) to `value`
        Focus,       // `down`: gained, else lost
        HostMessage, // operation `name`, argument `text`, to object `target`
        Screen,      // drawable size `n` x `m` (headless runs)
        Clock,       // the clock's seconds at start (`n`)
        Seed,        // the shared generator's seed at start (`n`)
        Quit,
    };
    enum class Phase { Down, Move, Up };
    Op op = Op::Quit;
    int line = 0;
    int n = 0, m = 0;
    int key = 0;
    bool down = false;
    Phase phase = Phase::Down;
    bool hasPoint = false; // a pointer command at (x, y); else at `name`, or (for up) where it was
    float x = 0, y = 0;
    double value = 0;
    std::string name, text, target;
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
    /// How many faults the text has; `errors` lists the first kMaxFaultsListed of them.
    int faults = 0;
    static constexpr int kMaxFaultsListed = 20;
    /// Larger than any recording of hours of play; a bigger file is refused unread.
    static constexpr size_t kMaxFileBytes = size_t(32) << 20;

    /// The first faults, "file:line: message", in line order; empty when the script is good.
    static Script Parse(const std::string& text, const std::string& file, std::vector<std::string>& errors);
    /// Reads and parses a file; a file that cannot be read (not a regular file, too large) is one error.
    static Script Load(const std::string& path, std::vector<std::string>& errors);

    /// The script name of an SDL key code ("Space", "A", "Alpha1"), "" for a key scripts do not name.
    static std::string KeyName(int sdlKey);
    static std::string ButtonName(int sdlButton);
    static std::string AxisName(int sdlAxis);
    /// A number as the script writes it: short, and read back to the same float.
    static std::string Number(double v);
};

} // namespace pea
