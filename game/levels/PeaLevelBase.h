#pragma once
// The collection levels: gather beans up to the full score before the countdown
// ends. PeaLevel is the hub of sub-maps, PeaLevel2 the second, simpler level.
#include "game/core/LevelBase.h"

namespace pea {

class PeaLevelBase : public LevelBase {
    PEA_COMPONENT(PeaLevelBase, LevelBase)

    /// Seconds of the countdown at the start of a run (scene data).
    float fullTimeNum = 0;
    /// Seconds left; counts down while startCountDown is set.
    float residueTimeIndex = 0;
    bool startCountDown = false;

    /// Starts the countdown from its full time; the loading screen calls it once the HUD is open.
    void ResetCountDown();
};

class PeaLevel : public PeaLevelBase {
    PEA_COMPONENT(PeaLevel, PeaLevelBase)
};

class PeaLevel2 : public PeaLevelBase {
    PEA_COMPONENT(PeaLevel2, PeaLevelBase)
};

/// A level type of its own that adds nothing to the base.
class Pea2Level : public LevelBase {
    PEA_COMPONENT(Pea2Level, LevelBase)
};

} // namespace pea
