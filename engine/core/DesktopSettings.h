#pragma once
// DesktopSettings: what a desktop player sets beyond the game's own switches
// (which stay in the preference store): camera and stick feel, the window,
// and the key map. Kept in a small text file under the XDG config folder, one
// `name = value` per line, `#` starting a comment, so a player can edit it:
//
//   camera_sensitivity = 1.5
//   key.jump = Space, J
//
// A line that cannot be understood is reported with the file and line and
// leaves that setting at its default; the rest of the file still counts.
#include "engine/core/Controls.h"

#include <string>
#include <vector>

namespace pea {

struct DesktopSettings {
    ControlSettings controls;
    bool fullscreen = false;
    bool vsync = true;
    int windowWidth = 1280, windowHeight = 720;
    /// Anti-aliasing samples per pixel; 0 lets the renderer choose (see RenderSystem::msaaSamples).
    int antialiasing = 0;
    /// The HUD's settings dialog stops the game while it is open (a pause menu).
    bool pauseInSettings = true;

    bool operator==(const DesktopSettings&) const = default;

    /// $PEA_SETTINGS, else $XDG_CONFIG_HOME (or ~/.config) /pea-party/settings.ini.
    static std::string DefaultPath();
    /// The file's settings over the defaults; a missing file is no problem. Each
    /// problem is one "file:line: what" message in `problems` (also logged).
    static DesktopSettings Load(const std::string& path, std::vector<std::string>* problems = nullptr);
    /// The whole file, rewritten; false (and logged) when it cannot be written.
    bool Save(const std::string& path) const;
    std::string ToText() const;
    static DesktopSettings Parse(const std::string& text, const std::string& fileName,
                                 std::vector<std::string>& problems);

    /// Far larger than any settings file; a bigger one is refused unread.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;
    // The ranges values are held to.
    static constexpr float kMinSensitivity = 0.1f, kMaxSensitivity = 5.f;
    static constexpr float kMaxDeadZone = 0.9f;
};

} // namespace pea
