#pragma once
// AI_Race: the racer of the race level; all of its behaviour is AI_Base's.
#include "game/race/AI_Base.h"

namespace pea {

class AI_Race : public AI_Base {
    PEA_COMPONENT(AI_Race, AI_Base)
};

} // namespace pea
