#include "engine/script/Trace.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <mutex>
#include <vector>

namespace pea {

namespace {

struct Source {
    const char* name;
    Trace::SourceFactory factory;
};

// A function-local static, so PEA_TRACE_SOURCE can register during static initialisation in
// whatever order the source files run.
std::vector<Source>& Sources() {
    static std::vector<Source> sources;
    return sources;
}

struct State {
    std::mutex mutex;
    bool open = false;
    bool inMemory = false;
    std::ofstream file;
    std::string path, writeError;
    std::vector<std::string> lines;
    std::vector<Trace::Poll> polls;
    int logSink = -1;
    Engine* engine = nullptr;
};

State& S() {
    static State s;
    return s;
}

// Polls the sources after everything else in the frame, scene loads and unloads included.
class TraceSystem final : public EngineSystem {
public:
    void EndFrame() override { Trace::PollSources(); }
    int Order() const override { return 2000; }
};

void Hook(Engine& engine) {
    State& s = S();
    s.engine = &engine;
    engine.System<TraceSystem>();
    s.polls.clear();
    for (const Source& src : Sources()) s.polls.push_back(src.factory());
    s.logSink = Log::AddSink([](LogLevel level, const std::string& text) {
        Trace::Emit("log", {{"level", level == LogLevel::Error ? "error" : "info"}, {"text", text}});
    });
    engine.prefs().SetWriteObserver([](const std::string& key, const Preferences::Value* value) {
        nlohmann::ordered_json f;
        f["key"] = key;
        // A null pointer means there is no value to report, written as JSON null.
        if (!value) f["value"] = nullptr;
        else if (auto* i = std::get_if<int>(value)) f["value"] = *i;
        else f["value"] = std::get<std::string>(*value);
        Trace::Emit("pref.write", std::move(f));
    });
}

} // namespace

bool Trace::Open(const std::string& path, std::string* why) {
    Close();
    State& s = S();
    s.file.open(path, std::ios::binary | std::ios::trunc);
    if (!s.file) {
        if (why) *why = "cannot write the trace file " + path;
        return false;
    }
    s.inMemory = false;
    s.open = true;
    s.path = path;
    s.writeError.clear();
    Hook(Engine::Current());
    return true;
}

void Trace::OpenInMemory() {
    Close();
    State& s = S();
    s.lines.clear();
    s.inMemory = true;
    s.open = true;
    Hook(Engine::Current());
}

void Trace::Close() {
    State& s = S();
    if (!s.open) return;
    if (s.logSink >= 0) Log::RemoveSink(s.logSink);
    s.logSink = -1;
    if (Engine* e = Engine::TryCurrent(); e && e == s.engine) e->prefs().SetWriteObserver({});
    s.engine = nullptr;
    s.polls.clear();
    std::lock_guard lock(s.mutex);
    s.open = false;
    if (s.file.is_open()) {
        s.file.close();
        if (s.file.fail() && s.writeError.empty()) s.writeError = "cannot write the trace file " + s.path;
    }
}

const std::string& Trace::writeError() { return S().writeError; }

bool Trace::active() { return S().open; }

// The lines stay readable after Close, until the next OpenInMemory clears them.
const std::vector<std::string>& Trace::lines() { return S().lines; }

void Trace::Emit(const std::string& event, nlohmann::ordered_json fields) {
    State& s = S();
    if (!s.open) return;
    Engine* e = Engine::TryCurrent();
    nlohmann::ordered_json line;
    line["frame"] = e ? e->time.frameCount : 0;
    line["time"] = e ? e->time.time : 0.0;
    line["event"] = event;
    for (auto& [k, v] : fields.items()) line[k] = v;
    // Text from the game may be any bytes; a broken UTF-8 sequence must not end the run.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(s.mutex);
    if (!s.open) return;
    if (s.inMemory) s.lines.push_back(std::move(text));
    else if (s.writeError.empty()) {
        s.file << text << '\n';
        s.file.flush(); // a crash keeps everything up to it
        if (!s.file) {
            s.writeError = fmt::format("cannot write the trace file {}: {}", s.path, std::strerror(errno));
            if (e) e->Quit();
        }
    }
}

void Trace::PollSources() {
    State& s = S();
    if (!s.open) return;
    for (auto& poll : s.polls) poll();
}

void Trace::AddSource(const char* name, SourceFactory factory) { Sources().push_back({name, factory}); }

} // namespace pea
