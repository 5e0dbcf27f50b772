#pragma once
// RaceStandings: where every racer and the player stand in the race, refreshed once
// a frame. A runner's progress is its distance along the course's route; a runner
// that reaches the finish keeps the place it finished in, ahead of everyone still
// running. Rivals leave the race at the finish (their object is deactivated), which
// is how a rival's finish is seen; the player's is the level's clear.
//
// Trace events: `racer.finish` as each runner finishes, and `race.standings` once a
// second of game time.
#include "engine/core/Ref.h"
#include "game/race/RaceRoute.h"

#include <string>
#include <vector>

namespace pea {

class Transform;

struct RaceRunner {
    std::string name;
    Ref<Transform> body;
    bool isPlayer = false;
    /// Metres along the route; the route's length once finished.
    float progress = 0;
    bool finished = false;
    /// Game seconds from the start of the race to the finish.
    float finishTime = 0;
    /// 1 is first; a finished runner's place never changes.
    int place = 0;
};

class RaceStandings {
public:
    /// Starts a race over `route` at game time `now`, with nobody in it yet.
    void Begin(RaceRoute route, float now);
    void Add(std::string name, Transform* body, bool isPlayer);
    bool Has(const std::string& name) const;

    /// Measures everyone and sorts them. `playerFinished`: the player crossed the line.
    void Refresh(float now, bool playerFinished);

    /// Everyone in place order.
    const std::vector<RaceRunner*>& order() const { return m_order; }
    const RaceRunner* player() const;
    const RaceRoute& route() const { return m_route; }
    int finishedCount() const { return m_finished; }

private:
    void Finish(RaceRunner& r, float now);
    void EmitStandings() const;

    RaceRoute m_route;
    std::vector<RaceRunner> m_runners;
    std::vector<RaceRunner*> m_order;
    float m_start = 0;
    int m_finished = 0;
    int m_lastSecond = -1;
};

} // namespace pea
