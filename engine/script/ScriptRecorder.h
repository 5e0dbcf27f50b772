#pragma once
// ScriptRecorder: writes what the player does in the window as a script that a
// headless run plays back: each frame's number and time step, the window's size
// when it changes, and every key, mouse, finger, gamepad and focus event the
// window receives (a running script's own events included), in arrival order.
#include "engine/core/EngineSystem.h"
#include "engine/host/Host.h"

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

union SDL_Event;

namespace pea {

class ScriptRecorder final : public EngineSystem {
public:
    ~ScriptRecorder() override;
    /// Starts listening to the window's events; false, with the reason, when the file cannot be written.
    /// From then on scene loads finish within their frame, as in a headless run.
    bool Open(const std::string& path, std::string* why);
    /// The first write to the file that failed, "" while none has; after one the engine is
    /// asked to quit, as a recording with a hole in it would play back something else.
    const std::string& writeError() const { return m_writeError; }
    /// A host message a script sent (the real host's own messages come again on playback).
    void HostMessage(const pea::HostMessage& m);
    /// The event as a script line ("" for one scripts do not carry).
    std::string LineFor(const SDL_Event& e);

    void Input() override;
    int Order() const override { return -90; } // just after the window has read its events

private:
    static int Watch(void* self, SDL_Event* e);
    void Write(const std::string& line);

    std::ofstream m_file;
    std::string m_path, m_writeError;
    std::mutex m_mutex;
    std::vector<std::string> m_pending;
    std::map<int64_t, int> m_fingers;
    int m_width = 0, m_height = 0;
    bool m_watching = false;
};

} // namespace pea
