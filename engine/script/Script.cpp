#include "engine/script/Script.h"

#include "engine/core/InputFile.h"
#include "engine/script/ScriptWaits.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cmath>
#include <fmt/format.h>
#include <sstream>

namespace pea {

namespace {

// One row of a lookup table. The name is not owned, so it must point at a literal or at a string
// that lives as long as the table.
struct Named {
    const char* name;
    int code;
};

// Key names are the engine's KeyCode names, so a script reads like the code that tests the key.
const std::vector<Named>& Keys() {
    static const std::vector<Named> keys = [] {
        std::vector<Named> k;
        // The rows keep c_str() pointers into these strings, so they are static like the table,
        // and nothing may be added once the first pointer is taken.
        static std::vector<std::string> storage; // letter and digit names
        storage.reserve(64);
        for (char c = 'A'; c <= 'Z'; ++c) storage.push_back(std::string(1, c));
        for (int d = 0; d <= 9; ++d) storage.push_back("Alpha" + std::to_string(d));
        for (int f = 1; f <= 12; ++f) storage.push_back("F" + std::to_string(f));
        // Letters sit at 0 to 25, digits at 26 to 35 and F keys at 36 to 47, in the order pushed
        // above. SDL numbers each group consecutively, so "Alpha3" is storage[29] with the code
        // SDLK_0 + 3.
        for (int i = 0; i < 26; ++i) k.push_back({storage[i].c_str(), SDLK_a + i});
        for (int i = 0; i < 10; ++i) k.push_back({storage[26 + i].c_str(), SDLK_0 + i});
        for (int i = 0; i < 12; ++i) k.push_back({storage[36 + i].c_str(), int(SDLK_F1) + i});
        const Named rest[] = {{"Space", SDLK_SPACE},         {"Return", SDLK_RETURN},
                              {"Escape", SDLK_ESCAPE},       {"Tab", SDLK_TAB},
                              {"Backspace", SDLK_BACKSPACE}, {"Delete", SDLK_DELETE},
                              {"LeftShift", SDLK_LSHIFT},    {"RightShift", SDLK_RSHIFT},
                              {"LeftControl", SDLK_LCTRL},   {"RightControl", SDLK_RCTRL},
                              {"LeftAlt", SDLK_LALT},        {"RightAlt", SDLK_RALT},
                              {"UpArrow", SDLK_UP},          {"DownArrow", SDLK_DOWN},
                              {"LeftArrow", SDLK_LEFT},      {"RightArrow", SDLK_RIGHT}};
        for (const Named& n : rest) k.push_back(n);
        return k;
    }();
    return keys;
}

const std::vector<Named>& Buttons() {
    static const std::vector<Named> b = {{"South", SDL_CONTROLLER_BUTTON_A},
                                         {"East", SDL_CONTROLLER_BUTTON_B},
                                         {"West", SDL_CONTROLLER_BUTTON_X},
                                         {"North", SDL_CONTROLLER_BUTTON_Y},
                                         {"Start", SDL_CONTROLLER_BUTTON_START},
                                         {"Back", SDL_CONTROLLER_BUTTON_BACK},
                                         {"LeftShoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
                                         {"RightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
                                         {"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP},
                                         {"DpadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                                         {"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                                         {"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
    return b;
}

const std::vector<Named>& Axes() {
    static const std::vector<Named> a = {{"LeftX", SDL_CONTROLLER_AXIS_LEFTX},
                                         {"LeftY", SDL_CONTROLLER_AXIS_LEFTY},
                                         {"RightX", SDL_CONTROLLER_AXIS_RIGHTX},
                                         {"RightY", SDL_CONTROLLER_AXIS_RIGHTY},
                                         {"LeftTrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT},
                                         {"RightTrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT}};
    return a;
}

// Exact match, case included; null when the name is unknown. The pointer stays good because the
// tables are static and do not change once built.
const Named* ByName(const std::vector<Named>& table, const std::string& name) {
    for (const Named& n : table)
        if (name == n.name) return &n;
    return nullptr;
}

std::string NameOf(const std::vector<Named>& table, int code) {
    for (const Named& n : table)
        if (n.code == code) return n.name;
    return {};
}

// The whole text must be a decimal number: "12x" stops at the x and fails. The limits keep the
// result inside an int and also refuse the clamped value strtol gives on overflow. `out` is
// written only on success.
bool ToInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end || v < -1000000000L || v > 1000000000L) return false;
    out = int(v);
    return true;
}

// Every number a line carries is bounded, so nothing downstream converts or adds past its type.
constexpr double kMaxFrames = 1e9;     // about six months of frames at 60 a second
constexpr double kMaxSeconds = 1e7;    // about four months
constexpr double kMaxFrameTime = 10;   // seconds; the engine counts a frame as 1/3 s at most anyway
constexpr double kMaxCoordinate = 1e6; // pixels, far past any screen

// strtod also reads "inf" and "nan" and gives infinity for 1e999; the finite check refuses them.
// Unlike ToInt, this writes `out` even when it returns false.
bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !*end && std::isfinite(out);
}

// One line's words, and the text after the first `skip` words (for log texts and host arguments).
struct Words {
    std::vector<std::string> w;
    std::string line;
    // Steps over `skip` words and returns the rest with its inner spacing kept: for "wait log
    // level done" and 2 it gives "level done". The result is empty when the line ends with the
    // skipped words.
    std::string RestAfter(size_t skip) const {
        size_t pos = 0;
        for (size_t i = 0; i < skip; ++i) {
            pos = line.find_first_not_of(" \t", pos);
            pos = line.find_first_of(" \t", pos);
            if (pos == std::string::npos) return {};
        }
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return {};
        // The file is read as bytes, so a line ending in CR LF still has its CR here.
        size_t end = line.find_last_not_of(" \t\r");
        return line.substr(pos, end - pos + 1);
    }
};

class Parser {
public:
    Parser(Script& s, std::vector<std::string>& errors) : m_script(s), m_errors(errors) {}

    void Line(const std::string& raw, int number) {
        m_line = number;
        Words words;
        words.line = raw;
        std::istringstream in(raw);
        for (std::string t; in >> t;) words.w.push_back(t);
        if (words.w.empty() || words.w[0][0] == '#') return;
        const std::string& op = words.w[0];
        const auto& w = words.w;
        ScriptCommand c;
        c.line = number;
        if (op == "frame") {
            c.op = ScriptCommand::Op::Frame;
            if (w.size() != 2 && !(w.size() == 4 && w[2] == "dt"))
                return Fail("expected \"frame N\" or \"frame N dt SECONDS\"");
            if (!ToInt(w[1], c.n) || c.n < 1) return Fail("the frame must be a whole number from 1");
            if (w.size() == 4 && (!ToNumber(w[3], c.value) || c.value <= 0 || c.value > kMaxFrameTime))
                return Fail(fmt::format("the frame time must be a number of seconds above 0, at most {}",
                                        kMaxFrameTime));
        } else if (op == "dt") {
            c.op = ScriptCommand::Op::FrameTime;
            if (w.size() != 2 || !ToNumber(w[1], c.value) || c.value <= 0 || c.value > kMaxFrameTime)
                return Fail(
                    fmt::format("expected \"dt SECONDS\" with seconds above 0, at most {}", kMaxFrameTime));
        } else if (op == "wait") {
            if (!Wait(words, c)) return;
        } else if (op == "key") {
            c.op = ScriptCommand::Op::Key;
            if (w.size() != 3 || !DownUp(w[1], c.down))
                return Fail("expected \"key down NAME\" or \"key up NAME\"");
            const Named* k = ByName(Keys(), w[2]);
            if (!k)
                return Fail(
                    fmt::format("unknown key \"{}\" (keys: A-Z, Alpha0-Alpha9, F1-F12, Space, Return, "
                                "Escape, Tab, Backspace, Delete, LeftShift, UpArrow...)",
                                w[2]));
            c.key = k->code;
        } else if (op == "pointer" || op == "touch") {
            if (!PointerLine(words, c, op == "touch")) return;
        } else if (op == "click") {
            // Down at the target, up there one frame later.
            c.op = ScriptCommand::Op::Pointer;
            c.n = -1;
            if (!Target(words, 1, c)) return;
            c.phase = ScriptCommand::Phase::Down;
            m_script.commands.push_back(c);
            ScriptCommand wait;
            wait.op = ScriptCommand::Op::WaitFrames;
            wait.line = number;
            wait.n = 1;
            m_script.commands.push_back(wait);
            c.phase = ScriptCommand::Phase::Up;
        } else if (op == "button") {
            c.op = ScriptCommand::Op::Button;
            if (w.size() != 3 || !DownUp(w[1], c.down))
                return Fail("expected \"button down NAME\" or \"button up NAME\"");
            const Named* b = ByName(Buttons(), w[2]);
            if (!b)
                return Fail(
                    fmt::format("unknown gamepad button \"{}\" (South, East, West, North, Start, Back, "
                                "LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight)",
                                w[2]));
            c.n = b->code;
        } else if (op == "axis") {
            c.op = ScriptCommand::Op::Axis;
            if (w.size() != 3) return Fail("expected \"axis NAME VALUE\"");
            const Named* a = ByName(Axes(), w[1]);
            if (!a)
                return Fail(
                    fmt::format("unknown gamepad axis \"{}\" (LeftX, LeftY, RightX, RightY, LeftTrigger, "
                                "RightTrigger)",
                                w[1]));
            c.n = a->code;
            double lo = c.n >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : -1;
            if (!ToNumber(w[2], c.value) || c.value < lo || c.value > 1)
                return Fail(fmt::format("the axis value must be a number from {} to 1", lo));
        } else if (op == "focus") {
            c.op = ScriptCommand::Op::Focus;
            if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained"))
                return Fail("expected \"focus lost\" or \"focus gained\"");
            c.down = w[1] == "gained";
        } else if (op == "host") {
            c.op = ScriptCommand::Op::HostMessage;
            if (w.size() < 2)
                return Fail("expected \"host RewardSuccess\", \"host buySuccess\" or \"host budan TEXT\"");
            c.name = w[1];
            c.target = "RewardNode";
            c.text = words.RestAfter(2);
            if (c.name != "RewardSuccess" && c.name != "buySuccess" && c.name != "budan")
                return Fail(
                    fmt::format("unknown host message \"{}\" (RewardSuccess, buySuccess, budan)", c.name));
            if (c.name != "budan" && !c.text.empty()) return Fail(c.name + " takes no text");
        } else if (op == "screen") {
            c.op = ScriptCommand::Op::Screen;
            if (w.size() != 3 || !ToInt(w[1], c.n) || !ToInt(w[2], c.m) || c.n < 1 || c.m < 1 ||
                c.n > 16384 || c.m > 16384)
                return Fail("expected \"screen WIDTH HEIGHT\" in pixels");
        } else if (op == "clock") {
            c.op = ScriptCommand::Op::Clock;
            if (w.size() != 2 || !ToInt(w[1], c.n) || c.n < 0 || c.n > 59)
                return Fail("expected \"clock SECOND\" with a second from 0 to 59");
        } else if (op == "seed") {
            c.op = ScriptCommand::Op::Seed;
            double v = 0;
            if (w.size() != 2 || !ToNumber(w[1], v) || v != std::floor(v) || v < 0 || v > 4294967295.0)
                return Fail("expected \"seed N\" with N a whole number from 0 to 4294967295");
            c.n = int(uint32_t(v));
        } else if (op == "quit") {
            c.op = ScriptCommand::Op::Quit;
            if (w.size() != 1) return Fail("\"quit\" takes nothing after it");
        } else {
            return Fail(fmt::format("unknown command \"{}\"", op));
        }
        m_script.commands.push_back(std::move(c));
    }

private:
    void Fail(const std::string& message) {
        if (++m_script.faults <= Script::kMaxFaultsListed)
            m_errors.push_back(fmt::format("{}:{}: {}", m_script.file, m_line, message));
    }

    static bool DownUp(const std::string& s, bool& down) {
        if (s != "down" && s != "up") return false;
        down = s == "down";
        return true;
    }

    bool Wait(const Words& words, ScriptCommand& c) {
        const auto& w = words.w;
        double amount = 0;
        if (w.size() == 3 && ToNumber(w[1], amount)) {
            if (w[2] == "frames" || w[2] == "frame") {
                c.op = ScriptCommand::Op::WaitFrames;
                if (amount < 0 || amount != std::floor(amount) || amount > kMaxFrames)
                    return Fail(fmt::format("the frame count must be whole, from 0 to {:.0f}", kMaxFrames)),
                           false;
                c.n = int(amount);
                return true;
            }
            if (w[2] == "seconds" || w[2] == "second" || w[2] == "s") {
                c.op = ScriptCommand::Op::WaitSeconds;
                if (amount < 0 || amount > kMaxSeconds)
                    return Fail(
                               fmt::format("the seconds must not be negative nor above {:.0f}", kMaxSeconds)),
                           false;
                c.value = amount;
                return true;
            }
            return Fail("expected \"wait N frames\" or \"wait N seconds\""), false;
        }
        std::string kinds;
        for (auto& k : ScriptWaits::Names()) kinds += (kinds.empty() ? "" : ", ") + k;
        if (w.size() < 2)
            return Fail("expected \"wait N frames\", \"wait N seconds\" or \"wait KIND NAME\" (" + kinds +
                        ")"),
                   false;
        const ScriptWaits::Kind* kind = ScriptWaits::Find(w[1]);
        if (!kind)
            return Fail(fmt::format("cannot wait for \"{}\" (frames, seconds, {})", w[1], kinds)), false;
        c.op = ScriptCommand::Op::WaitFor;
        c.name = w[1];
        c.text = words.RestAfter(2);
        if (std::string why = kind->check ? kind->check(c.text) : ""; !why.empty())
            return Fail(fmt::format("wait {}: {}", c.name, why)), false;
        return true;
    }

    // Words from `at` on name a point "X Y" (pixels from the top-left corner) or a UI object.
    bool Target(const Words& words, size_t at, ScriptCommand& c) {
        const auto& w = words.w;
        double x = 0, y = 0;
        if (w.size() == at + 2 && ToNumber(w[at], x) && ToNumber(w[at + 1], y)) {
            if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
                return Fail(fmt::format("the point must lie within {:.0f} pixels of the corner",
                                        kMaxCoordinate)),
                       false;
            c.hasPoint = true;
            c.x = float(x);
            c.y = float(y);
            return true;
        }
        // Anything else is a name, spaces and all ("Title Arch", "PeaMapCard/Play").
        if (w.size() > at && !(w.size() == at + 1 && ToNumber(w[at], x)) &&
            !(w.size() == at + 2 && ToNumber(w[at], x))) {
            c.name = words.RestAfter(at);
            return true;
        }
        Fail("expected a point \"X Y\" (pixels from the top-left corner) or the name of a UI object");
        return false;
    }

    bool PointerLine(const Words& words, ScriptCommand& c, bool touch) {
        const auto& w = words.w;
        c.op = ScriptCommand::Op::Pointer;
        // Index of the first target word: 2 for "pointer down X Y", 3 for touch, where the finger
        // number comes in between.
        size_t at = 2;
        const char* form =
            touch ? "expected \"touch down|move|up FINGER X Y\" or \"touch down|move|up FINGER OBJECT\""
                  : "expected \"pointer down|move|up X Y\" or \"pointer down|move|up OBJECT\"";
        if (w.size() < 2) return Fail(form), false;
        if (w[1] == "down") c.phase = ScriptCommand::Phase::Down;
        else if (w[1] == "move") c.phase = ScriptCommand::Phase::Move;
        else if (w[1] == "up") c.phase = ScriptCommand::Phase::Up;
        else return Fail(form), false;
        c.n = -1;
        if (touch) {
            if (w.size() < 3 || !ToInt(w[2], c.n) || c.n < 0 || c.n > 9)
                return Fail("the finger must be 0 to 9"), false;
            at = 3;
        }
        // With neither point nor name set, the player uses the last place of this pointer. "down"
        // and "move" must have a target.
        if (c.phase == ScriptCommand::Phase::Up && w.size() == at) return true; // lifted where it was
        return Target(words, at, c);
    }

    Script& m_script;
    std::vector<std::string>& m_errors;
    int m_line = 0;
};

} // namespace

// The file name must be set before the first Line, since Fail reads it from the script. Blank and
// comment lines are counted too, so the numbers match the file. New errors go after those already
// in the list.
Script Script::Parse(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
    Script s;
    s.file = file;
    Parser p(s, errors);
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) p.Line(line, ++number);
    return s;
}

Script Script::Load(const std::string& path, std::vector<std::string>& errors) {
    std::string text, why;
    if (!InputFile::Read(path, text, why, kMaxFileBytes)) {
        errors.push_back(path + ": cannot read the script: " + why);
        Script s;
        s.faults = 1;
        return s;
    }
    return Parse(text, path, errors);
}

std::string Script::KeyName(int sdlKey) { return NameOf(Keys(), sdlKey); }
std::string Script::ButtonName(int sdlButton) { return NameOf(Buttons(), sdlButton); }
std::string Script::AxisName(int sdlAxis) { return NameOf(Axes(), sdlAxis); }

// For a finite value fmt prints the fewest digits that still read back as the same double, so
// ToNumber returns what was passed in: 0.1 becomes "0.1", without a tail of rounding digits.
std::string Script::Number(double v) { return fmt::format("{}", v); }

} // namespace pea
