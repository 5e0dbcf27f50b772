#pragma once
// Conditions a script can wait for ("wait panel MainMenuPanel"), by kind. The
// engine registers the kinds it knows (scene, log); the game registers its own
// (panel, state) at namespace scope:
//
//   PEA_SCRIPT_WAIT("panel", CheckPanelName, PanelIsOpen);
//
// `check` vets the argument when the script is read, so a misspelt panel is
// reported with its line before anything runs; `met` is asked once a frame.
#include <string>
#include <vector>

namespace pea {

class ScriptWaits {
public:
    /// An error message for an argument that can never be met, or "" when it is fine.
    using Check = std::string (*)(const std::string& argument);
    using Met = bool (*)(const std::string& argument);
    struct Kind {
        std::string name;
        Check check;
        Met met;
    };
    static void Add(const char* name, Check check, Met met);
    static const Kind* Find(const std::string& name);
    static std::vector<std::string> Names();
};

} // namespace pea

#define PEA_SCRIPT_WAIT_CONCAT_(a, b) a##b
#define PEA_SCRIPT_WAIT_CONCAT(a, b) PEA_SCRIPT_WAIT_CONCAT_(a, b)
#define PEA_SCRIPT_WAIT(name, check, met)                                                                    \
    [[maybe_unused]] static const bool PEA_SCRIPT_WAIT_CONCAT(PeaScriptWait_, __LINE__) =                    \
        (::pea::ScriptWaits::Add(name, check, met), true)
