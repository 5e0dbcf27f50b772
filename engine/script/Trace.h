#pragma once
// Trace: what the game did, one JSON object per line, for end-to-end tests, bug
// reports and replays. Every line carries the frame and the scaled game time:
//
//   {"frame":12,"time":0.2,"event":"panel.open","panel":"MainMenuPanel"}
//
// Events come from two kinds of places: code that emits one when something happens
// (log lines, host calls, preference writes), and sources polled at the end of every
// frame that emit when a value they watch changes (scenes, time scale, and the
// game's own panels, score, coins, player state and sticks). Modules register
// sources at namespace scope:
//
//   PEA_TRACE_SOURCE(PanelSource); // PanelSource() returns the polling function
//
// A source is made afresh each time a trace opens, so it starts with no memory of
// an earlier run. With no trace open nothing is polled and Emit returns at once.
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace pea {

class Engine;

class Trace {
public:
    using Poll = std::function<void()>;
    using SourceFactory = Poll (*)();

    /// Starts writing to `path` (replacing it) and hooks the current engine: its log,
    /// preference writes and the polled sources. False, with the reason, when the file
    /// cannot be written.
    static bool Open(const std::string& path, std::string* why = nullptr);
    /// Lines written to memory instead of a file (tests).
    static void OpenInMemory();
    static void Close();
    static bool active();
    /// The first write to the trace file that failed (a full disk, /dev/full), "" while none has.
    /// After one, nothing more is written and the engine is asked to quit: a trace with a hole
    /// in it would be taken for the whole run.
    static const std::string& writeError();
    /// The lines written so far when tracing to memory.
    static const std::vector<std::string>& lines();

    /// One line: frame, time, the event's name, then `fields` in their order.
    static void Emit(const std::string& event,
                     nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    /// Runs every source once; the engine's trace system calls it at the end of each frame.
    static void PollSources();

    static void AddSource(const char* name, SourceFactory factory);
};

/// A watched value: Changed(v) is true the first time and whenever v differs from the last one.
template <class T> struct TraceWatch {
    std::optional<T> last;
    bool Changed(const T& v) {
        if (last && *last == v) return false;
        last = v;
        return true;
    }
};

} // namespace pea

#define PEA_TRACE_CONCAT_(a, b) a##b
#define PEA_TRACE_CONCAT(a, b) PEA_TRACE_CONCAT_(a, b)
#define PEA_TRACE_SOURCE(factory)                                                                            \
    [[maybe_unused]] static const bool PEA_TRACE_CONCAT(PeaTraceSource_, __LINE__) =                         \
        (::pea::Trace::AddSource(#factory, &factory), true)
