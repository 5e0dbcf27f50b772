#include "game/props/RevivePea.h"

namespace pea {

PEA_REGISTER(RevivePea) {}

} // namespace pea
