#include "app/ScriptSession.h"

#include "engine/core/Log.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptPlayer.h"
#include "engine/script/ScriptRecorder.h"
#include "engine/script/Trace.h"
#include "engine/script/TracingHost.h"

#include <cstdio>
#include <random>

namespace pea {

// Defined here so that the header need not know Script. The destructor is in this file for the
// same reason, as unique_ptr needs the complete type to delete it.
struct ScriptSession::Loaded {
    Script script;
};

void AddScriptOptions(CLI::App& cli, ScriptOptions& o, CLI::Option* headless) {
    cli.add_option("--script", o.script,
                   "play this input script (format in the README); the run ends with it");
    cli.add_option("--trace", o.trace, "write what the game does to this file, one JSON object per line");
    cli.add_option("--record", o.record, "write the player's input in the window to this file as a script")
        ->excludes(headless);
    cli.add_option("--seed", o.seed, "seed of the engine's random generator");
}

ScriptSession::ScriptSession(const ScriptOptions& o) : m_o(o) {}

ScriptSession::~ScriptSession() { Trace::Close(); }

bool ScriptSession::Load() {
    if (m_o.script.empty()) return true;
    std::vector<std::string> errors;
    m_loaded = std::make_unique<Loaded>();
    m_loaded->script = Script::Load(m_o.script, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    const int faults = m_loaded->script.faults;
    if (faults > int(errors.size()))
        std::fprintf(stderr, "pea-party: ... and %d more faults not shown\n", faults - int(errors.size()));
    if (faults > 0)
        std::fprintf(stderr, "pea-party: the script has %d fault%s; nothing was run\n", faults,
                     faults == 1 ? "" : "s");
    return faults == 0;
}

// An explicit --seed wins in every mode.
void ScriptSession::Configure(EngineConfig& config) const {
    if (m_o.seed) config.seed = *m_o.seed;
    // A played game draws afresh each launch (the racers' jumps, a random bean's
    // worth); a recording writes the seed down, so its playback draws the same.
    // Headless runs keep the fixed default: a test is the same every time.
    else if (!config.headless) config.seed = std::random_device{}();
}

bool ScriptSession::Begin(bool windowed) {
    Engine& engine = Engine::Current();
    engine.random.InitState(int(engine.config().seed));
    std::string why;
    if (!m_o.trace.empty() && !Trace::Open(m_o.trace, &why)) {
        Log::Error("{}", why);
        return false;
    }
    ScriptRecorder* recorder = nullptr;
    if (!m_o.record.empty()) {
        recorder = m_recorder = &engine.System<ScriptRecorder>();
        if (!recorder->Open(m_o.record, &why)) {
            Log::Error("{}", why);
            return false;
        }
    }
    if (m_loaded) {
        m_player = &engine.System<ScriptPlayer>();
        if (recorder)
            m_player->onHostMessage = [recorder](const HostMessage& m) { recorder->HostMessage(m); };
        m_player->Begin(std::move(m_loaded->script), windowed);
    }
    return true;
}

std::shared_ptr<Host> ScriptSession::Wrap(std::shared_ptr<Host> host) const {
    if (m_o.trace.empty()) return host;
    return std::make_shared<TracingHost>(std::move(host));
}

float ScriptSession::NextFrameTime() const {
    // A player sets the pace of its own script; without one, each step takes the configured fixed
    // time.
    return m_player ? m_player->NextFrameTime() : Engine::Current().config().fixedFrameTime;
}

int ScriptSession::Finish(int status) {
    if (m_player) {
        if (m_player->failed()) status = 1;
        else if (!m_player->finished()) {
            std::string waiting = m_player->Waiting();
            Log::Error("the script stopped unfinished at frame {}{}{}", Engine::Current().time.frameCount,
                       waiting.empty() ? "" : ": ", waiting);
            status = 1;
        }
    }
    if (m_recorder && !m_recorder->writeError().empty()) {
        Log::Error("{}", m_recorder->writeError());
        status = 1;
    }
    Trace::Close();
    if (!Trace::writeError().empty()) {
        Log::Error("{}", Trace::writeError());
        status = 1;
    }
    return status;
}

} // namespace pea
