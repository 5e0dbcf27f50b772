/*
 * Answers a player's touch in one of two ways, chosen by isFloor: a forced jump state or a push.
 * In both cases the player's vertical speed and spin about Y are cleared first, so a fast fall
 * doesn't weaken the bounce.
 */
#include "game/traps/JumpBed.h"

#include "engine/anim/Animation.h"
#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"
#include "game/traps/PlayerTouches.h"

namespace pea {

PEA_REGISTER(JumpBed) {
    t.Field("anim", &JumpBed::anim);
    t.Field("isFloor", &JumpBed::isFloor);
    t.Field("force", &JumpBed::force);
}

void JumpBed::OnCollisionEnter(const Collision& collision) {
    Player* player = collision.collider() ? PlayerTouches::PlayerOf(*collision.collider()) : nullptr;
    if (!player) return;
    if (anim) anim->Play();
    if (Rigidbody* rb = player->thisRigd.get()) {
        Vector3 w = rb->angularVelocity();
        rb->angularVelocity(Vector3(w.x, 0, w.z));
        Vector3 v = rb->velocity();
        rb->velocity(Vector3(v.x, 0, v.z));
        if (!isFloor) rb->AddForce(transform()->up() * force);
    }
    // A player already in JumpStart is left alone; one in another state goes through idle before
    // the jump begins.
    if (isFloor && player->nowState != PlayerState::JumpStart) {
        player->CoercionToIdleState();
        player->ChangeState(PlayerState::JumpStart);
    }
}

} // namespace pea
