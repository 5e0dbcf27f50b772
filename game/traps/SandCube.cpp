/*
 * Applies speedDownRatio on entry and its reciprocal on exit, for example 0.5 and then 2, so the
 * ratio must be nonzero and stay unchanged while the player is inside.
 */
#include "game/traps/SandCube.h"

#include "engine/core/Field.h"
#include "game/player/Player.h"

namespace pea {

PEA_REGISTER(SandCube) { t.Field("speedDownRatio", &SandCube::speedDownRatio); }

void SandCube::OnTriggerEnter(Collider& other) {
    if (Player* p = m_inside.Enter(other)) p->ChangeMoveSpeedRatio(speedDownRatio);
}

void SandCube::OnTriggerExit(Collider& other) {
    if (Player* p = m_inside.Exit(other)) p->ChangeMoveSpeedRatio(1 / speedDownRatio);
}

} // namespace pea
