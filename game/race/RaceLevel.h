#pragma once
// The race level: a course in five stages run beside AI racers. Each stage has
// a list of target points; a racer asks for one of its stage at random. The
// draws repeat from load to load: every query reseeds the engine's shared
// generator with the number of queries made so far.
#include "game/core/LevelBase.h"
#include "game/race/RaceStandings.h"

#include <vector>

namespace pea {

class TargetPos;

class RaceLevel : public LevelBase {
    PEA_COMPONENT(RaceLevel, LevelBase)

    std::vector<Ref<TargetPos>> targetPosList1, targetPosList2, targetPosList3, targetPosList4,
        targetPosList5;
    /// Queries made this load, and the seed of the next draw.
    int randomIndex = 0;

    /// A target point of `stage` (1..5), chosen at random. Any other stage logs "超出查询范围"
    /// and is served from the stage-5 list. An empty list logs an error and gives null.
    TargetPos* GetPosByStage(int stage);

    /// The list of a stage (1..5), else null.
    std::vector<Ref<TargetPos>>* StageList(int stage);
    const std::vector<Ref<TargetPos>>* StageList(int stage) const {
        return const_cast<RaceLevel*>(this)->StageList(stage);
    }

    /// The route from the start point through the middle of each stage's targets.
    RaceRoute BuildRoute() const;
    /// Where everyone stands, measured this frame (measured now if the frame has not yet).
    const RaceStandings& Standings();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// The player crossed the line: its finish is measured before the level goes.
    void LevelClear() override;

private:
    Ref<GameObject> m_hud;
    RaceStandings m_standings;
    int64_t m_measuredFrame = -1;
};

} // namespace pea
