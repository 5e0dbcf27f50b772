#pragma once
// The race level: a staged course run beside AI racers.
#include "game/core/LevelBase.h"

namespace pea {

class RaceLevel : public LevelBase {
    PEA_COMPONENT(RaceLevel, LevelBase)
};

} // namespace pea
