#include "engine/core/DesktopSettings.h"

#include "engine/core/InputFile.h"

#include "engine/core/Log.h"
#include "engine/core/ReplaceFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace pea {

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
    // Carriage returns count as blanks, so files with Windows line endings parse the same although
    // Load opens them in binary mode.
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool ParseBool(const std::string& v, bool& out) {
    // The comma expression stores the value and then returns true for "parsed"; the `off` case
    // below therefore also returns true. Spellings are case-sensitive.
    if (v == "true" || v == "on" || v == "yes" || v == "1") return out = true, true;
    if (v == "false" || v == "off" || v == "no" || v == "0") return out = false, true;
    return false;
}

bool ParseFloat(const std::string& v, float& out) {
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    // strtof stops at the first character it cannot use, so `*end` rejects "1.5x". Empty text has
    // to be tested separately because it also ends on the terminator, and isfinite refuses "inf"
    // and "nan", which strtof accepts.
    if (v.empty() || *end || !std::isfinite(f)) return false;
    out = f;
    return true;
}

bool ParseInt(const std::string& v, int& out) {
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(v.c_str(), &end, 10);
    // Past an int it is no setting anyone meant (4294968576 must not come back as 1280).
    if (v.empty() || *end || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
    out = int(n);
    return true;
}

std::string Format(float f) { return fmt::format("{:g}", f); }

} // namespace

std::string DesktopSettings::DefaultPath() {
    // This variable names the whole file, not a folder. Here and below, a variable that is set but
    // empty counts as unset; with none of them usable the path falls under the current directory.
    if (const char* p = std::getenv("PEA_SETTINGS"); p && *p) return p;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.config";
    else base = ".";
    return base + "/pea-party/settings.ini";
}

DesktopSettings DesktopSettings::Parse(const std::string& text, const std::string& fileName,
                                       std::vector<std::string>& problems) {
    DesktopSettings s;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto problem = [&](const std::string& what) {
        problems.push_back(fmt::format("{}:{}: {}", fileName, lineNo, what));
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            problem(fmt::format("\"{}\" is not name = value; ignored", line));
            continue;
        }
        std::string name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        auto bad = [&](const char* expected) {
            problem(fmt::format("{} = \"{}\": expected {}; the default is kept", name, value, expected));
        };
        float f = 0;
        int n = 0;
        bool b = false;
        if (name == "camera_sensitivity") {
            if (ParseFloat(value, f) && f >= kMinSensitivity && f <= kMaxSensitivity)
                s.controls.cameraSensitivity = f;
            else bad("a number from 0.1 to 5");
        } else if (name == "dead_zone") {
            if (ParseFloat(value, f) && f >= 0 && f <= kMaxDeadZone) s.controls.deadZone = f;
            else bad("a number from 0 to 0.9");
        } else if (name == "invert_look") {
            if (ParseBool(value, b)) s.controls.invertLook = b;
            else bad("true or false");
        } else if (name == "fullscreen") {
            if (ParseBool(value, b)) s.fullscreen = b;
            else bad("true or false");
        } else if (name == "vsync") {
            if (ParseBool(value, b)) s.vsync = b;
            else bad("true or false");
        } else if (name == "pause_in_settings") {
            if (ParseBool(value, b)) s.pauseInSettings = b;
            else bad("true or false");
        } else if (name == "window_width" || name == "window_height") {
            if (ParseInt(value, n) && n >= 320 && n <= 16384)
                (name == "window_width" ? s.windowWidth : s.windowHeight) = n;
            else bad("a whole number of pixels from 320 to 16384");
        } else if (name == "antialiasing") {
            if (value == "auto") s.antialiasing = 0;
            else if (ParseInt(value, n) && (n == 1 || n == 2 || n == 4 || n == 8)) s.antialiasing = n;
            else bad("auto, 1, 2, 4 or 8");
        } else if (name.rfind("key.", 0) == 0) {
            Action a;
            if (!KeyMap::ActionByName(name.substr(4), a)) {
                problem(
                    fmt::format("\"{}\" is no action that keys can be bound to; ignored", name.substr(4)));
                continue;
            }
            std::vector<KeyCode> keys;
            bool ok = true;
            std::istringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) {
                item = Trim(item);
                if (item.empty()) continue;
                KeyCode k = KeyByName(item);
                if (k == KeyCode::None) {
                    problem(
                        fmt::format("{}: \"{}\" is not a key name; the default keys are kept", name, item));
                    ok = false;
                    break;
                }
                keys.push_back(k);
            }
            if (ok) s.controls.keys[a] = keys;
        } else {
            problem(fmt::format("unknown setting \"{}\"; ignored", name));
        }
    }
    return s;
}

DesktopSettings DesktopSettings::Load(const std::string& path, std::vector<std::string>* problems) {
    std::vector<std::string> local;
    std::vector<std::string>& out = problems ? *problems : local;
    // A copy of the game killed while saving left its temporary beside the file.
    RemoveStaleTemporaries(path);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return {};
    std::string text, why;
    // Regular files only, never waiting on a pipe, and no larger than a settings file can be.
    if (!InputFile::Read(path, text, why, kMaxFileBytes)) {
        out.push_back(path + ": " + why + "; the default settings are used");
        Log::Error(out.back());
        return {};
    }
    size_t before = out.size();
    DesktopSettings s = Parse(text, path, out);
    // A file of garbage says what is wrong with its first lines and how much more there is.
    constexpr size_t kListed = 20;
    for (size_t i = before; i < out.size() && i < before + kListed; ++i) Log::Error(out[i]);
    if (out.size() - before > kListed)
        Log::Error("{}: {} more problems not listed", path, out.size() - before - kListed);
    return s;
}

std::string DesktopSettings::ToText() const {
    std::string t = "# Pea Party desktop settings. One name = value per line; # starts a comment.\n";
    t += "camera_sensitivity = " + Format(controls.cameraSensitivity) + "\n";
    t += std::string("invert_look = ") + (controls.invertLook ? "true" : "false") + "\n";
    t += "dead_zone = " + Format(controls.deadZone) + "\n";
    t += std::string("fullscreen = ") + (fullscreen ? "true" : "false") + "\n";
    t += std::string("vsync = ") + (vsync ? "true" : "false") + "\n";
    t += std::string("pause_in_settings = ") + (pauseInSettings ? "true" : "false") + "\n";
    t += "window_width = " + std::to_string(windowWidth) + "\n";
    t += "window_height = " + std::to_string(windowHeight) + "\n";
    t += "# Samples per pixel: auto, or 1 (off), 2, 4, 8.\n";
    t += "antialiasing = " + (antialiasing ? std::to_string(antialiasing) : std::string("auto")) + "\n";
    t += "# Keys: letters, digits, F1..F12, Space, Return, Escape, Tab, Backspace, Delete,\n"
         "# UpArrow, DownArrow, LeftArrow, RightArrow, Left/RightShift, Left/RightControl, Left/RightAlt.\n";
    for (int i = 0; i < int(Action::Count); ++i) {
        t += std::string("key.") + KeyMap::ActionName(Action(i)) + " =";
        const auto& keys = controls.keys[Action(i)];
        for (size_t k = 0; k < keys.size(); ++k) t += (k ? ", " : " ") + KeyName(keys[k]);
        t += "\n";
    }
    return t;
}

bool DesktopSettings::Save(const std::string& path) const {
    std::error_code ec;
    fs::path p(path);
    // A bare file name has no parent to create. The error code is not checked here, since a folder
    // that could not be made shows up as a failed write below.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    // Written beside and moved over, so a crash mid-write never leaves half a file.
    const char* step = nullptr;
    // On failure `step` is used to name the operation that went wrong, and errno supplies the
    // reason, so nothing that may change errno should come between this call and the log line.
    if (ReplaceFile(path, ToText(), step)) return true;
    Log::Error("{}: the settings could not be written ({} failed: {})", path, step, std::strerror(errno));
    return false;
}

} // namespace pea
