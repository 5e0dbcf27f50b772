#include "PhysicsFixture.h"

namespace pea::test {
PEA_REGISTER(ContactLog) {}
} // namespace pea::test
