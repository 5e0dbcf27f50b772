#pragma once
// --autoplay: the bot plays the levels from the menu, headless or in a window.
// Headless it reports each level played and, at the end, the soak figures:
// frames, levels, clears and failures, memory at the start and the end and its
// peak, and the frame costs (median and slowest, per level and overall).
#include "game/bot/AutoPilot.h"

#include <string>
#include <vector>

namespace pea {

class Engine;

/// The scene the start-up scene leads to, with the managers and the menus.
constexpr const char* kAutoPlayStartScene = "Start";

struct AutoPlayOptions {
    /// Game minutes to play headless, looping over the levels; 0: each level once.
    double minutes = 0;
    int seed = 1;
    BotSkill skill = BotSkill::expert;
    /// Level scene names in play order; empty: the race, the second map, the hub.
    std::vector<std::string> levels;
};

/// Puts the bot beside the start scene (building the start scene's managers and
/// interface from the shipped prefabs when the program's start-up has none).
/// False, with a message on stderr, for an unknown level name.
bool AttachAutoPlay(Engine& engine, const AutoPlayOptions& options);

/// Runs the attached bot headless to the end of its plan and prints the report;
/// 0 when every level played was cleared.
int RunAutoPlayHeadless(Engine& engine, const AutoPlayOptions& options);

} // namespace pea
