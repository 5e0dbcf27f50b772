#include "game/props/StoneWall.h"

namespace pea {

PEA_REGISTER(StoneWall) {}

} // namespace pea
