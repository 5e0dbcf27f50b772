#pragma once
// ScriptPlayer: plays a Script into the engine, at the start of each frame's
// input phase. Input goes in as the window's own events: headless, straight into
// an SdlInput like the window's; in a window, onto SDL's event queue, which the
// window reads a moment later in the same frame. Either way the key, pointer and
// gamepad handling that applies to a player applies to the script.
#include "engine/core/EngineSystem.h"
#include "engine/host/Host.h"
#include "engine/script/Script.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace pea {

class Engine;
class SdlInput;

class ScriptPlayer final : public EngineSystem {
public:
    ScriptPlayer();
    ~ScriptPlayer() override;

    /// Takes the script; `windowed` puts input on SDL's queue for the window to read.
    /// Applies the script's clock at once (before the game starts).
    void Begin(Script script, bool windowed);
    /// Headless runs: the time step of the coming frame (the script's, else the engine's fixed one).
    float NextFrameTime() const;

    bool finished() const { return m_pc >= m_script.commands.size(); }
    /// A command could not be carried out (logged with its file and line); the run stops.
    bool failed() const { return m_failed; }
    /// "file:line: waiting for ..." while a command waits, "" otherwise.
    std::string Waiting() const;
    /// Stop the run when the script has played out (the default).
    bool quitWhenDone = true;

    /// Every SDL event the script makes, as it is made (the recorder listens in a window).
    std::function<void(const void* sdlEvent)> onEvent;
    /// Every host message the script sends.
    std::function<void(const HostMessage&)> onHostMessage;

    void Input() override;
    int Order() const override { return -200; } // before the window reads its events

private:
    bool Ready(const ScriptCommand& c);
    bool Run(const ScriptCommand& c);
    void Deliver(const SDL_Event& e);
    bool TargetPoint(const ScriptCommand& c, float& x, float& y);
    std::string Where(const ScriptCommand& c) const;

    Script m_script;
    size_t m_pc = 0;
    bool m_windowed = false;
    bool m_failed = false;
    bool m_waitStarted = false;
    int64_t m_waitFrame = 0;
    double m_waitTime = 0;
    size_t m_logMark = 0;
    float m_frameTime = 0;
    std::vector<std::string> m_log;
    bool m_collectLog = false;
    int m_logSink = -1;
    std::map<int, std::pair<float, float>> m_pointerAt; // pointer id -> last point, pixels from the top-left
    std::unique_ptr<SdlInput> m_input;
};

} // namespace pea
