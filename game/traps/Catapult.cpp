/*
 * Launches a player on contact by calling Impacted with a force and a knock-back time, then plays
 * the plate's sound. Awake creates the AudioSource that OnCollisionEnter later plays through.
 */
#include "game/traps/Catapult.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "game/audio/AudioManager.h"
#include "game/player/Player.h"
#include "game/traps/PlayerTouches.h"

namespace pea {

PEA_REGISTER(Catapult) {
    t.Field("shotDirection", &Catapult::shotDirection);
    t.Field("shotForce", &Catapult::shotForce);
    t.Field("impactTime", &Catapult::impactTime);
}

void Catapult::Awake() {
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->playOnEnable = false;
    thisSource = source;
}

void Catapult::OnCollisionEnter(const Collision& collision) {
    Player* player = collision.collider() ? PlayerTouches::PlayerOf(*collision.collider()) : nullptr;
    if (!player) return;
    // Without a shotDirection the plate throws along its own forward axis. Either way only the
    // direction is taken from the transform; shotForce sets the strength.
    Transform* dir = shotDirection ? shotDirection.get() : transform();
    player->Impacted(dir->forward() * shotForce, impactTime);
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::弹射板音效, thisSource.get(), false);
}

} // namespace pea
