/*
 * Turns trigger contacts into riders of a moving platform. Stay adds the player to the floor's
 * followCharacters, and Exit removes it once its last counted collider has left.
 */
#include "game/traps/MoveFloorCheck.h"

#include "engine/core/Field.h"
#include "game/player/Player.h"
#include "game/traps/AutoMoveFloor.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(MoveFloorCheck) { t.Field("floor", &MoveFloorCheck::floor); }

static bool Rides(const AutoMoveFloor& f, const Player* p) {
    return std::any_of(f.followCharacters.begin(), f.followCharacters.end(),
                       [p](const Ref<Character>& c) { return c.get() == p; });
}

void MoveFloorCheck::OnTriggerEnter(Collider& other) { m_inside.Enter(other); }

// Boarding happens here, not on entry, so a player dropped from the list while still inside is
// added back; Rides prevents a second entry.
void MoveFloorCheck::OnTriggerStay(Collider& other) {
    m_inside.Enter(other);
    Player* p = PlayerTouches::PlayerOf(other);
    if (p && floor && !Rides(*floor, p)) floor->AddFollowObj(p);
}

void MoveFloorCheck::OnTriggerExit(Collider& other) {
    Player* p = m_inside.Exit(other);
    if (p && floor && Rides(*floor, p)) floor->RemoveFollowObj(p);
}

} // namespace pea
