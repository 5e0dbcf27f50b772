/*
 * Plays a parsed script into the engine, frame by frame. Begin takes the script and must come
 * first; each call of Input then runs commands from m_pc on until one is not Ready, the script
 * ends or a command fails. Run carries a command out: simulated input becomes an SDL event that
 * Deliver hands to the player's own SdlInput or, with a window, to SDL's queue. The start of the
 * current wait is kept between calls, so a wait can last many frames. A failed command stops the
 * script and quits the engine.
 */
#include "engine/script/ScriptPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostSystem.h"
#include "engine/render/SdlInput.h"
#include "engine/script/ScriptWaits.h"
#include "engine/script/TracingHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include <cmath>
#include <mutex>

namespace pea {

namespace {

// Guards m_log and m_collectLog, which the log sink may touch from another thread while Input
// reads them. The sink takes this lock itself, so code that holds it must not log.
std::mutex g_logMutex;

// Whether the object is named by `path`: its own name, or "Parent/Name" (as many
// parents as the path has, each the direct parent of the next), for names that
// repeat, like the "Label" in every button.
bool NamedBy(Transform* t, const std::string& path) {
    // Compares from the last part to the first while climbing the parents. For "PeaMapCard/Play"
    // the slash is at 10: "Play" is compared with the object, then `end` becomes 10 and
    // "PeaMapCard" is compared with its parent; with no slash left, it is a match. The test for
    // end == 0 keeps end - 1 from wrapping round when the path starts with a slash.
    size_t end = path.size();
    for (; t; t = t->parent()) {
        size_t slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
        size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (begin > end || t->gameObject()->name() != path.substr(begin, end - begin)) return false;
        if (slash == std::string::npos) return true;
        end = slash;
    }
    return false;
}

// The first active object so named carrying a RectTransform, depth first over the loaded scenes.
RectTransform* FindUiObject(const std::string& name) {
    std::vector<Transform*> stack;
    std::vector<Scene*> scenes = Engine::Current().Scenes();
    // Searched last, so an object in a loaded scene wins over one of the same name here.
    scenes.push_back(&Engine::Current().PersistentScene());
    for (Scene* s : scenes) {
        const auto& roots = s->GetRootGameObjects();
        // Pushed in reverse, so the stack gives back the first root, and below it the first child,
        // first.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back((*it)->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject* go = t->gameObject();
            // Skipping before the children are pushed leaves out the whole branch.
            if (go->destroying() || !go->activeInHierarchy()) continue;
            if (NamedBy(t, name))
                if (auto* rt = go->GetComponent<RectTransform>()) return rt;
            for (auto c = t->children().rbegin(); c != t->children().rend(); ++c) stack.push_back(*c);
        }
    }
    return nullptr;
}

} // namespace

ScriptPlayer::ScriptPlayer() : m_input(std::make_unique<SdlInput>()) {
    // The sink holds `this`, so the destructor must remove it. It stays in place for the player's
    // whole life and drops lines unless a log wait has switched m_collectLog on.
    m_logSink = Log::AddSink([this](LogLevel, const std::string& line) {
        std::lock_guard lock(g_logMutex);
        if (m_collectLog) m_log.push_back(line);
    });
}

ScriptPlayer::~ScriptPlayer() { Log::RemoveSink(m_logSink); }

void ScriptPlayer::Begin(Script script, bool windowed) {
    m_script = std::move(script);
    m_windowed = windowed;
    m_pc = 0;
    m_failed = false;
    m_waitStarted = false;
    // The clock and the seed belong to the start, wherever they stand; taken out, they
    // leave a recording's first "frame 1 dt" line first, where NextFrameTime looks.
    std::erase_if(m_script.commands, [](const ScriptCommand& c) {
        if (c.op == ScriptCommand::Op::Clock) Engine::Current().time.clockStartSecond = c.n;
        else if (c.op == ScriptCommand::Op::Seed) Engine::Current().random.InitState(c.n);
        else return false;
        return true;
    });
}

// Expects to be asked before the frame counter goes up, hence the + 1: at frameCount 4 a waiting
// "frame 5 dt 0.02" gives 0.02 for that frame alone. Otherwise the last "dt" command holds, and
// without one the engine's fixed frame time.
float ScriptPlayer::NextFrameTime() const {
    const Engine& e = Engine::Current();
    if (!finished()) {
        const ScriptCommand& c = m_script.commands[m_pc];
        if (c.op == ScriptCommand::Op::Frame && c.value > 0 && c.n == e.time.frameCount + 1)
            return float(c.value);
    }
    return m_frameTime > 0 ? m_frameTime : e.config().fixedFrameTime;
}

std::string ScriptPlayer::Where(const ScriptCommand& c) const {
    return m_script.file + ":" + std::to_string(c.line);
}

// Between calls of Input, m_waitStarted is true only while the current command is not ready, so a
// result that is not empty names what holds the script up.
std::string ScriptPlayer::Waiting() const {
    if (finished() || !m_waitStarted) return {};
    const ScriptCommand& c = m_script.commands[m_pc];
    switch (c.op) {
    case ScriptCommand::Op::Frame: return Where(c) + ": waiting for frame " + std::to_string(c.n);
    case ScriptCommand::Op::WaitFrames: return Where(c) + ": waiting " + std::to_string(c.n) + " frames";
    case ScriptCommand::Op::WaitSeconds:
        return Where(c) + ": waiting " + Script::Number(c.value) + " seconds";
    case ScriptCommand::Op::WaitFor: return Where(c) + ": waiting for " + c.name + " " + c.text;
    default: return {};
    }
}

void ScriptPlayer::Input() {
    Engine& e = Engine::Current();
    while (!finished() && !m_failed) {
        const ScriptCommand& c = m_script.commands[m_pc];
        // Done once per command, so later frames measure from the frame and time at which the wait
        // began.
        if (!m_waitStarted) {
            m_waitStarted = true;
            m_waitFrame = e.time.frameCount;
            m_waitTime = e.time.unscaledTime;
            std::lock_guard lock(g_logMutex);
            // Only lines that arrive while a "wait log" waits count for it, and only then are lines kept.
            m_log.clear();
            m_collectLog = c.op == ScriptCommand::Op::WaitFor && c.name == "log";
        }
        if (!Ready(c)) return;
        m_waitStarted = false;
        {
            std::lock_guard lock(g_logMutex);
            m_collectLog = false;
            m_log.clear();
        }
        // Run fails only when a pointer command finds no place to act on. m_pc then stays on that
        // command.
        if (!Run(c)) {
            m_failed = true;
            e.Quit();
            return;
        }
        ++m_pc;
    }
    if (finished() && quitWhenDone) e.Quit();
}

bool ScriptPlayer::Ready(const ScriptCommand& c) {
    const Engine& e = Engine::Current();
    switch (c.op) {
    case ScriptCommand::Op::Frame: return e.time.frameCount >= c.n;
    case ScriptCommand::Op::WaitFrames: return e.time.frameCount - m_waitFrame >= c.n;
    // The margin takes up rounding: ten steps of 0.1 add up to 0.9999999999999999 in doubles, and
    // that must still end "wait 1 second".
    case ScriptCommand::Op::WaitSeconds: return e.time.unscaledTime - m_waitTime >= c.value - 1e-9;
    case ScriptCommand::Op::WaitFor: {
        if (c.name == "log") {
            std::lock_guard lock(g_logMutex);
            for (const std::string& line : m_log)
                if (line.find(c.text) != std::string::npos) return true;
            return false;
        }
        // A kind other than "log" needs a met function, or its wait never ends.
        const ScriptWaits::Kind* kind = ScriptWaits::Find(c.name);
        return kind && kind->met && kind->met(c.text);
    }
    default: return true;
    }
}

bool ScriptPlayer::TargetPoint(const ScriptCommand& c, float& x, float& y) {
    Engine& e = Engine::Current();
    const int id = c.n;
    if (c.hasPoint) {
        x = c.x;
        y = c.y;
        return true;
    }
    if (c.name.empty()) { // "up" with no point: where the pointer last was
        auto it = m_pointerAt.find(id);
        if (it == m_pointerAt.end()) {
            Log::Error("{}: the pointer was never put down, so there is nowhere to lift it", Where(c));
            return false;
        }
        x = it->second.first;
        y = it->second.second;
        return true;
    }
    // The script runs before the UI lays itself out for the frame; a panel opened
    // in the last frame would otherwise still have the place it was given when made.
    if (auto* ui = e.FindSystem<UISystem>()) ui->LayoutAll();
    RectTransform* rt = FindUiObject(c.name);
    if (!rt) {
        Log::Error("{}: no active UI object named \"{}\"", Where(c), c.name);
        return false;
    }
    auto corners = rt->GetWorldCorners();
    // Corners 0 and 2 are opposite ones, so their midpoint is the centre.
    Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    Canvas* canvas = rt->GetComponentInParent<Canvas>();
    Camera* cam = canvas && canvas->rootCanvas() ? canvas->rootCanvas()->eventCamera() : nullptr;
    Vector2 p = RectTransformUtility::WorldToScreenPoint(cam, centre);
    x = p.x;
    // On a screen 720 high, a point 700 up from the bottom becomes 20 from the top.
    y = float(e.screen.height) - p.y; // scripts count from the top
    return true;
}

bool ScriptPlayer::Run(const ScriptCommand& c) {
    Engine& e = Engine::Current();
    SDL_Event ev{};
    switch (c.op) {
    case ScriptCommand::Op::Frame:
    case ScriptCommand::Op::WaitFrames:
    case ScriptCommand::Op::WaitSeconds:
    case ScriptCommand::Op::WaitFor:
    case ScriptCommand::Op::Clock:
    case ScriptCommand::Op::Seed: return true;
    case ScriptCommand::Op::FrameTime: m_frameTime = float(c.value); return true;
    case ScriptCommand::Op::Quit:
        e.Quit();
        // Input adds 1 after Run, which puts m_pc past the last command, so nothing after "quit"
        // runs.
        m_pc = m_script.commands.size() - 1;
        return true;
    case ScriptCommand::Op::Screen:
        if (!m_windowed) {
            e.screen.width = c.n;
            e.screen.height = c.m;
        }
        return true;
    case ScriptCommand::Op::Key:
        ev.type = c.down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = c.down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = c.key;
        Deliver(ev);
        return true;
    case ScriptCommand::Op::Button:
        ev.type = c.down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        ev.cbutton.button = uint8_t(c.n);
        ev.cbutton.state = c.down ? SDL_PRESSED : SDL_RELEASED;
        Deliver(ev);
        return true;
    case ScriptCommand::Op::Axis: {
        // Scripts count the sticks' y upward; SDL counts it downward.
        bool y = c.n == SDL_CONTROLLER_AXIS_LEFTY || c.n == SDL_CONTROLLER_AXIS_RIGHTY;
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.axis = uint8_t(c.n);
        // The scale 32767 keeps both -1 and 1 inside 16 bits, also after the sign change. LeftY at
        // 0.5 becomes -16383.5, which rounds to -16384.
        ev.caxis.value = int16_t(std::lround((y ? -c.value : c.value) * 32767.0));
        Deliver(ev);
        return true;
    }
    case ScriptCommand::Op::Focus:
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = c.down ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        Deliver(ev);
        return true;
    case ScriptCommand::Op::HostMessage: {
        HostMessage m{c.target, c.name, c.text};
        // The trace and the callback come first because Send is given the message by move.
        TraceHostMessage(m);
        if (onHostMessage) onHostMessage(m);
        if (Host* host = HostSystem::Get().host()) host->Send(std::move(m));
        else HostSystem::Get().Deliver(m);
        return true;
    }
    case ScriptCommand::Op::Pointer: {
        float x = 0, y = 0;
        if (!TargetPoint(c, x, y)) return false;
        // Kept so that a later "up" without a target can use it; the erase below forgets it once
        // the pointer is lifted.
        m_pointerAt[c.n] = {x, y};
        if (c.n < 0) { // the mouse
            if (c.phase == ScriptCommand::Phase::Move) {
                ev.type = SDL_MOUSEMOTION;
                ev.motion.x = int(std::lround(x));
                ev.motion.y = int(std::lround(y));
                ev.motion.state = 0;
            } else {
                ev.type = c.phase == ScriptCommand::Phase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                ev.button.button = SDL_BUTTON_LEFT;
                ev.button.state = c.phase == ScriptCommand::Phase::Down ? SDL_PRESSED : SDL_RELEASED;
                ev.button.clicks = 1;
                ev.button.x = int(std::lround(x));
                ev.button.y = int(std::lround(y));
            }
        } else {
            ev.type = c.phase == ScriptCommand::Phase::Down   ? SDL_FINGERDOWN
                      : c.phase == ScriptCommand::Phase::Move ? SDL_FINGERMOTION
                                                              : SDL_FINGERUP;
            ev.tfinger.touchId = 1;
            ev.tfinger.fingerId = 1000 + c.n;
            // SDL gives finger positions as a fraction of the window: 640 on a width of 1280 is
            // 0.5. The max keeps a size of 0 from dividing by zero.
            ev.tfinger.x = x / float(std::max(1, e.screen.width));
            ev.tfinger.y = y / float(std::max(1, e.screen.height));
            ev.tfinger.pressure = 1;
        }
        if (c.phase == ScriptCommand::Phase::Up) m_pointerAt.erase(c.n);
        Deliver(ev);
        return true;
    }
    }
    return true;
}

void ScriptPlayer::Deliver(const SDL_Event& event) {
    Engine& e = Engine::Current();
    SDL_Event ev = event;
    ev.common.timestamp = 0;
    // With no window the event reaches SdlInput inside this call. The same size is given twice,
    // since there is no separate window size to convert from.
    if (!m_windowed) {
        m_input->SetSizes(e.screen.width, e.screen.height, e.screen.width, e.screen.height);
        if (onEvent) onEvent(&ev);
        m_input->Handle(ev, e);
        return;
    }
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window) {
        // Script points are drawable pixels; SDL's mouse events count window points.
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        uint32_t id = SDL_GetWindowID(window);
        if (ev.type == SDL_MOUSEMOTION) {
            ev.motion.windowID = id;
            if (dw > 0 && dh > 0) {
                // Multiplied before dividing, since ww / dw alone could be 0 in whole numbers:
                // 1000 * 1280 / 2560 is 500. Finger positions are fractions and need no such step.
                ev.motion.x = ev.motion.x * ww / dw;
                ev.motion.y = ev.motion.y * wh / dh;
            }
        } else if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) {
            ev.button.windowID = id;
            if (dw > 0 && dh > 0) {
                ev.button.x = ev.button.x * ww / dw;
                ev.button.y = ev.button.y * wh / dh;
            }
        } else if (ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) ev.key.windowID = id;
        else if (ev.type == SDL_WINDOWEVENT) ev.window.windowID = id;
        else if (ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERMOTION || ev.type == SDL_FINGERUP)
            ev.tfinger.windowID = id;
    }
    // A result of 0 means an event filter dropped the event, which is not logged. After a refusal
    // the script goes on.
    if (SDL_PushEvent(&ev) < 0) Log::Error("script: SDL refused an event: {}", SDL_GetError());
}

} // namespace pea
