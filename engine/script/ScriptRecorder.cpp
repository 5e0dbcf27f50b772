#include "engine/script/ScriptRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/scene/SceneSystem.h"
#include "engine/script/Script.h"

#include <SDL_events.h>
#include <SDL_touch.h>
#include <SDL_video.h>

#include <algorithm>
#include <fmt/format.h>

namespace pea {

ScriptRecorder::~ScriptRecorder() {
    // SDL holds a raw pointer to this object, so the watch must go before the members do; it
    // exists only if Open succeeded.
    if (m_watching) SDL_DelEventWatch(&ScriptRecorder::Watch, this);
}

bool ScriptRecorder::Open(const std::string& path, std::string* why) {
    m_path = path;
    m_file.open(path, std::ios::binary | std::ios::trunc);
    if (!m_file) {
        if (why) *why = "cannot write the recording " + path;
        return false;
    }
    const Engine& e = Engine::Current();
    m_file << "# A recorded play: pea-party --headless --script FILE plays it back.\n";
    m_file << "clock " << e.time.clockStartSecond << '\n';
    m_file << "seed " << e.config().seed << '\n';
    SDL_AddEventWatch(&ScriptRecorder::Watch, this);
    m_watching = true;
    // Scenes finish loading at the frame a headless playback finishes them, however
    // short the window's frames: else the recording and its playback part ways.
    Engine::Current().System<SceneSystem>().waitForWorkers = true;
    return true;
}

int ScriptRecorder::Watch(void* self, SDL_Event* e) {
    auto* r = static_cast<ScriptRecorder*>(self);
    // LineFor locks m_mutex itself for finger events, and std::mutex is not recursive, so it has
    // to run before the lock below.
    std::string line = r->LineFor(*e);
    if (!line.empty()) {
        std::lock_guard lock(r->m_mutex);
        r->m_pending.push_back(std::move(line));
    }
    return 1;
}

void ScriptRecorder::HostMessage(const pea::HostMessage& m) {
    std::lock_guard lock(m_mutex);
    m_pending.push_back(m.argument.empty() ? "host " + m.operation
                                           : "host " + m.operation + " " + m.argument);
}

std::string ScriptRecorder::LineFor(const SDL_Event& e) {
    // Points as drawable pixels from the top-left corner, as scripts give them.
    float sx = 1, sy = 1;
    int dw = 1, dh = 1;
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        if (ww > 0 && wh > 0) {
            // Mouse events come in window units: in an 800-wide window with a 1600-pixel drawable,
            // sx is 2 and x 100 is written as 200.
            sx = float(dw) / ww;
            sy = float(dh) / wh;
        }
    }
    auto point = [&](float x, float y) { return Script::Number(x * sx) + " " + Script::Number(y * sy); };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is dropped, so a held key gives one down line and one up line.
        if (e.key.repeat) return {};
        std::string name = Script::KeyName(e.key.keysym.sym);
        if (name.empty()) return {};
        return std::string("key ") + (e.type == SDL_KEYDOWN ? "down " : "up ") + name;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can synthesise mouse events from touches; the finger cases below record those, so
        // keeping both would double the input.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return {};
        return std::string("pointer ") + (e.type == SDL_MOUSEBUTTONDOWN ? "down " : "up ") +
               point(float(e.button.x), float(e.button.y));
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return {};
        return "pointer move " + point(float(e.motion.x), float(e.motion.y));
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        std::lock_guard lock(m_mutex);
        int id = -1;
        if (auto it = m_fingers.find(e.tfinger.fingerId); it != m_fingers.end()) id = it->second;
        else if (e.type == SDL_FINGERDOWN) {
            // Takes the lowest free id: with 0 and 2 held, the next finger becomes 1. A move or
            // release from an unknown finger leaves id at -1 and gives no line.
            for (id = 0;; ++id) {
                bool taken = false;
                for (auto& [k, v] : m_fingers) taken |= v == id;
                if (!taken) break;
            }
            m_fingers[e.tfinger.fingerId] = id;
        }
        if (id < 0 || id > 9) return {};
        if (e.type == SDL_FINGERUP) m_fingers.erase(e.tfinger.fingerId);
        const char* phase = e.type == SDL_FINGERDOWN ? "down" : e.type == SDL_FINGERUP ? "up" : "move";
        // Finger positions are fractions of the window, so they scale by the drawable size and not
        // by sx and sy.
        return fmt::format("touch {} {} {} {}", phase, id, Script::Number(e.tfinger.x * dw),
                           Script::Number(e.tfinger.y * dh));
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        std::string name = Script::ButtonName(e.cbutton.button);
        if (name.empty()) return {};
        return std::string("button ") + (e.type == SDL_CONTROLLERBUTTONDOWN ? "down " : "up ") + name;
    }
    case SDL_CONTROLLERAXISMOTION: {
        std::string name = Script::AxisName(e.caxis.axis);
        if (name.empty()) return {};
        bool y = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY;
        // The raw range is lopsided: -32768 / 32767 falls just under -1, hence the clamp.
        double v = std::clamp(e.caxis.value / 32767.0, -1.0, 1.0);
        if (e.caxis.axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT) v = std::max(0.0, v);
        // SDL's stick y grows downward; negating it makes a full push up, -32767, come out as 1.
        return "axis " + name + " " + Script::Number(y ? -v : v);
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return "focus lost";
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return "focus gained";
        return {};
    default: return {};
    }
}

void ScriptRecorder::Write(const std::string& line) { m_file << line << '\n'; }

void ScriptRecorder::Input() {
    const Engine& e = Engine::Current();
    Write(fmt::format("frame {} dt {}", e.time.frameCount, e.time.unscaledDeltaTime));
    if (e.screen.width != m_width || e.screen.height != m_height) {
        m_width = e.screen.width;
        m_height = e.screen.height;
        Write(fmt::format("screen {} {}", m_width, m_height));
    }
    std::vector<std::string> lines;
    {
        std::lock_guard lock(m_mutex);
        lines.swap(m_pending);
    }
    for (const std::string& l : lines) Write(l);
    m_file.flush();
    if (!m_file && m_writeError.empty()) {
        m_writeError = fmt::format("cannot write the recording {}: {}", m_path, std::strerror(errno));
        Engine::Current().Quit();
    }
}

} // namespace pea
