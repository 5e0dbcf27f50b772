#include "game/traps/LaserTrap.h"

#include "engine/core/Field.h"
#include "game/player/Player.h"

namespace pea {

PEA_REGISTER(LaserTrap) {}

// Once per touch of the player, however many of its colliders cross the beam.
void LaserTrap::OnTriggerEnter(Collider& other) {
    if (Player* p = m_inside.Enter(other)) p->PlayerDieEvent();
}

void LaserTrap::OnTriggerExit(Collider& other) { m_inside.Exit(other); }

} // namespace pea
