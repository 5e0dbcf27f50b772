#include "game/player/Character.h"

#include "engine/core/Field.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"

namespace pea {

// moveOffset and followMoveMode belong to whichever floor carries the character
// now, so they are runtime state and stay out of the scene fields.
PEA_REGISTER(Character) {
    t.Field("type", &Character::type);
    t.Field("thisRigd", &Character::thisRigd);
    t.Field("impactCenter", &Character::impactCenter);
    t.Field("centerTrans", &Character::centerTrans);
}

void Character::Impacted(Vector3 force, float time) {
    if (type != CharacterType::Player) return;
    if (auto* player = GetComponent<Player>(); player && player != this) player->Impacted(force, time);
}

} // namespace pea
