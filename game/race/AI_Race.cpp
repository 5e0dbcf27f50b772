#include "game/race/AI_Race.h"

namespace pea {

PEA_REGISTER(AI_Race) {}

} // namespace pea
