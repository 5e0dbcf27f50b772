/*
 * Stores its own transform as the current level's lastRevivePoint, so the point the player entered
 * last wins.
 */
#include "game/levels/RevivePoint.h"

#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/player/Player.h"

namespace pea {

PEA_REGISTER(RevivePoint) {}

void RevivePoint::OnTriggerEnter(Collider& other) {
    GameManager* gm = GameManager::instance.get();
    LevelBase* level = gm ? gm->nowLevel.get() : nullptr;
    // Entering the point that is already current ends here, before the component look-up.
    if (!level || level->lastRevivePoint.get() == transform()) return;
    if (!other.GetComponent<Player>()) return;
    level->lastRevivePoint = transform();
}

} // namespace pea
