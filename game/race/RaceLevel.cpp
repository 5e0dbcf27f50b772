#include "game/race/RaceLevel.h"

namespace pea {

PEA_REGISTER(RaceLevel) {}

} // namespace pea
