/*
 * Turns the player's entry into this volume into a launch of the rocket above it. Awake takes the
 * Rocket from the parent object, so the volume has to be its direct child; without one, every
 * touch is ignored.
 */
#include "game/traps/RocketChecker.h"

#include "engine/anim/Tween.h"
#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Player.h"
#include "game/traps/PlayerTouches.h"
#include "game/traps/Rocket.h"

namespace pea {

PEA_REGISTER(RocketChecker) {}

void RocketChecker::Awake() {
    Transform* parent = transform()->parent();
    thisRoc = parent ? parent->GetComponent<Rocket>() : nullptr;
    thisMesh = GetComponent<MeshRenderer>();
}

void RocketChecker::CloseChecker() {
    if (thisMesh) thisMesh->enabled(false);
    // Killed before the scale is set, or a growth still running would overwrite 0.01 on its next
    // step.
    Tween::Kill(transform());
    transform()->localScale(Vector3(0.01f));
}

void RocketChecker::ResetChecker(float time) {
    if (thisMesh) thisMesh->enabled(true);
    Tween::Scale(transform(), Vector3(3), time).SetLink(this);
}

void RocketChecker::OnTriggerEnter(Collider& other) {
    if (!thisRoc || thisRoc->nowState != RocketState::待机) return;
    Player* player = PlayerTouches::PlayerOf(other);
    if (!player) return;
    CloseChecker();
    thisRoc->StartUp(player->centerTrans ? player->centerTrans.get() : player->transform());
}

} // namespace pea
