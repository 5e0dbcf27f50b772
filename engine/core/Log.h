#pragma once
// The log: information and error lines of plain text, to stderr, an optional
// file and any attached sinks (tests attach a LogCapture to assert lines).
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pea {

enum class LogLevel { Info, Error };

class Log {
public:
    static void Write(LogLevel level, const std::string& line);
    template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }
    static void Info(const std::string& s) { Write(LogLevel::Info, s); }
    static void Error(const std::string& s) { Write(LogLevel::Error, s); }

    using Sink = std::function<void(LogLevel, const std::string&)>;
    static int AddSink(Sink s);
    static void RemoveSink(int id);
    /// Also append every line to this file ("" stops).
    static bool SetFile(const std::string& path);
    /// A run's own log file: its folder made when missing, the previous run's file kept
    /// as `path` + ".1" (only a regular file is moved aside), then every line appended.
    /// False, with `why`, when the file cannot be written.
    static bool StartRunFile(const std::string& path, std::string& why);
    /// Where a run's log goes by default: $XDG_STATE_HOME/pea-party/pea-party.log, else
    /// ~/.local/state/pea-party/pea-party.log; "" when neither folder is known.
    static std::string DefaultRunFilePath();
    /// A line printed again straight after itself is not printed again: once another line
    /// comes (or Flush is called, as the program ends) "... repeated N times" says how often
    /// it came. Sinks see every line.
    static void Flush();
    /// Information lines on stderr are dropped when quiet; errors always show.
    static void SetQuiet(bool quiet);
    static void SetStderr(bool on);
};

/// Collects log lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return m_lines; }
    std::vector<std::string> errors() const;
    /// Lines (of either level) containing `needle`.
    int Count(const std::string& needle) const;
    bool Contains(const std::string& needle) const { return Count(needle) > 0; }
    int ErrorCount() const;
    void Clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
    int m_id;
};

} // namespace pea
