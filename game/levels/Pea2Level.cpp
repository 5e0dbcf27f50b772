#include "game/levels/Pea2Level.h"

namespace pea {

PEA_REGISTER(Pea2Level) {}

} // namespace pea
