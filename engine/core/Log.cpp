#include "engine/core/Log.h"

#include "engine/core/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace pea {

namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    FILE* file = nullptr;
    bool quiet = false;
    bool toStderr = true;
    // The last line printed and how many times it came again since. A line that repeats
    // every frame (a missing object looked for) is printed once, and the count when
    // another line comes: it depends on the lines alone, never on the clock, so two runs
    // of one script print the same.
    std::string last;
    LogLevel lastLevel = LogLevel::Info;
    long repeats = 0;
};

void Print(LogState& s, LogLevel level, const std::string& printed) {
    const char* tag = level == LogLevel::Error ? "[error] " : "[info] ";
    if (s.toStderr && (level == LogLevel::Error || !s.quiet)) {
        std::fputs(tag, stderr);
        std::fputs(printed.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fputs(tag, s.file);
        std::fputs(printed.c_str(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
}

// Says how many times the last line came again, if it did.
void EndRepeats(LogState& s) {
    if (s.repeats == 0) return;
    Print(s, s.lastLevel,
          "... repeated " + std::to_string(s.repeats) + (s.repeats == 1 ? " time" : " times"));
    s.repeats = 0;
}
LogState& State() {
    static LogState s;
    return s;
}
} // namespace

void Log::Write(LogLevel level, const std::string& line) {
    auto& s = State();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // Text from outside (names, host arguments) may hold control characters: printed
        // raw, a newline would start a line that looks like one of ours.
        std::string printed = Printable(line, std::string::npos);
        if (level == s.lastLevel && printed == s.last) {
            ++s.repeats;
        } else {
            EndRepeats(s);
            Print(s, level, printed);
            s.last = std::move(printed);
            s.lastLevel = level;
        }
        sinks = s.sinks; // every line reaches the sinks (tests, the trace), folded or not
    }
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

bool Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EndRepeats(s);
    s.last.clear();
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return path.empty() || s.file != nullptr;
}

bool Log::StartRunFile(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // A device or a pipe named as the log (/dev/stderr) is written to, never renamed.
    if (fs::is_regular_file(file, ec)) fs::rename(file, fs::path(path + ".1"), ec);
    if (SetFile(path)) return true;
    why = std::strerror(errno);
    return false;
}

std::string Log::DefaultRunFilePath() {
    std::string base;
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/state";
    else return {};
    return base + "/pea-party/pea-party.log";
}

void Log::Flush() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EndRepeats(s);
    s.last.clear();
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetStderr(bool on) { State().toStderr = on; }

LogCapture::LogCapture() {
    // The sink holds `this`, so the destructor must remove it and the object cannot be copied.
    m_id = Log::AddSink([this](LogLevel l, const std::string& t) { m_lines.push_back({l, t}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(m_id); }

std::vector<std::string> LogCapture::errors() const {
    std::vector<std::string> out;
    for (auto& l : m_lines)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

int LogCapture::Count(const std::string& needle) const {
    int n = 0;
    for (auto& l : m_lines) n += l.text.find(needle) != std::string::npos;
    return n;
}

int LogCapture::ErrorCount() const {
    int n = 0;
    for (auto& l : m_lines) n += l.level == LogLevel::Error;
    return n;
}

} // namespace pea
