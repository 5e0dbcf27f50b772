#pragma once
// AutoPlay: a player who never tires. From whatever screen is showing it taps
// its way into the next level of its list (the start button, then the level's
// button on the main menu), plays it with an AutoPilot, closes the hints that
// open over the level, accepts every rewarded video offered (the revive after a
// death, the doubled reward), and from the result panel goes back to the menu
// and on to the next level, round and round. Each finished level is kept as a
// LevelRun. It lives beside the start scene's managers and acts in Update.
#include "engine/core/Component.h"
#include "game/bot/AutoPilot.h"
#include "game/core/SceneName.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pea {

class Player;

class Button;

/// One level played to its end.
struct LevelRun {
    SceneName level = SceneName::无;
    bool cleared = false;
    /// Game seconds from the level's start to its end.
    float seconds = 0;
    int jumps = 0;
    int deaths = 0;
    int givenUp = 0;
    /// The longest stretch, game seconds, in which level geometry or a model drawn at full
    /// opacity stood between the player's camera and the bean.
    float longestHidden = 0;
    /// Countdown seconds left at the end; negative for a level without a countdown (the race).
    float timeLeft = -1;
    /// Why it did not clear ("countdown ran out", ...), empty when cleared.
    std::string why;
};

class AutoPlay : public Component {
    PEA_COMPONENT(AutoPlay, Component)

    /// Played in order, then again from the first.
    std::vector<SceneName> levels{SceneName::RaceMap, SceneName::PeaMap2, SceneName::PeaMap};
    int seed = 1;
    BotSkill skill = BotSkill::expert;
    /// Game seconds after which a level that has not ended is abandoned from the settings menu.
    float levelTimeLimit = 600; // the longest countdown is 540 s
    /// Receives trace lines; empty for none.
    std::function<void(const std::string&)> trace;
    /// Called with each finished run.
    std::function<void(const LevelRun&)> onRun;

    const std::vector<LevelRun>& runs() const { return m_runs; }
    /// The level being played, or 无 between levels.
    SceneName playing() const { return m_playing; }

    void Update() override;

private:
    void Click(Button* b, const char* what);
    void StartNextLevel();
    void Finish(bool cleared, std::string why);
    bool CloseDialogs();
    /// Times how long the bean stays hidden from the camera, for the run's figure.
    void WatchSight(const Player& player);

    std::unique_ptr<AutoPilot> m_pilot;
    std::vector<LevelRun> m_runs;
    size_t m_next = 0;
    SceneName m_playing = SceneName::无;
    LevelRun m_run;
    float m_levelTime = 0;
    float m_atFinishTime = 0;
    float m_hiddenFor = 0;
    float m_wait = 0;
    bool m_leaving = false;
    bool m_wasDead = false;
    bool m_rewardTapped = false;
    std::set<SceneName> m_missing;
};

} // namespace pea
