#pragma once
// Functions run once when the program starts, right after its first scene has
// loaded: a hook sees that scene as the active one, so a start-up check can tell
// whether the game began at its start-up scene. Register one at namespace scope
// in its .cpp:
//
//   PEA_ON_LAUNCH(Health::Initialize);
//
// Hooks from different files run in an unspecified order.
#include <string>
#include <vector>

namespace pea {

class LaunchHooks {
public:
    using Hook = void (*)();
    struct Entry {
        std::string name;
        Hook hook;
    };
    /// The program's hooks, those registered with PEA_ON_LAUNCH.
    static LaunchHooks& Program();
    void Add(std::string name, Hook hook);
    /// Runs every hook in the order added, the first time only; a hook that throws is logged
    /// and the others still run. Returns how many ran.
    int RunOnce();
    /// The program's start: loads `firstScene` (replacing what is loaded; nothing when empty),
    /// then RunOnce. False, and no hook runs, when the scene does not load.
    bool Launch(const std::string& firstScene);
    const std::vector<Entry>& hooks() const { return m_hooks; }

private:
    std::vector<Entry> m_hooks;
    bool m_ran = false;
};

} // namespace pea

#define PEA_LAUNCH_CONCAT_(a, b) a##b
#define PEA_LAUNCH_CONCAT(a, b) PEA_LAUNCH_CONCAT_(a, b)
#define PEA_ON_LAUNCH(fn)                                                                                    \
    [[maybe_unused]] static const bool PEA_LAUNCH_CONCAT(PeaOnLaunch_, __LINE__) =                           \
        (::pea::LaunchHooks::Program().Add(#fn, &fn), true)
