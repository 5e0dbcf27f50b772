#pragma once
// The command line's scripted-run options (--script, --trace, --record, --seed)
// and the run they set up: the script read and checked before anything runs, the
// trace opened before the game starts, the player and recorder in the engine.
#include "engine/core/Engine.h"
#include "engine/host/Host.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

namespace pea {

class ScriptPlayer;
class ScriptRecorder;

struct ScriptOptions {
    std::string script;
    std::string trace;
    std::string record;
    std::optional<uint32_t> seed;
};

void AddScriptOptions(CLI::App& cli, ScriptOptions& o, CLI::Option* headless);

class ScriptSession {
public:
    explicit ScriptSession(const ScriptOptions& o);
    ~ScriptSession();
    /// Reads and checks the script; every fault goes to stderr as file:line. False stops the program.
    bool Load();
    void Configure(EngineConfig& config) const;
    /// Opens the trace and starts the player and the recorder in the current engine.
    bool Begin(bool windowed);
    /// The host the game talks to: `host` itself, or traced when tracing.
    std::shared_ptr<Host> Wrap(std::shared_ptr<Host> host) const;
    bool scripted() const { return !m_o.script.empty(); }
    /// The coming frame's time step for a headless run.
    float NextFrameTime() const;
    /// The program's exit status after the run: `status`, or 1 when the script failed or did not finish.
    int Finish(int status);

private:
    ScriptOptions m_o;
    struct Loaded;
    std::unique_ptr<Loaded> m_loaded;
    ScriptPlayer* m_player = nullptr;
    ScriptRecorder* m_recorder = nullptr;
};

} // namespace pea
