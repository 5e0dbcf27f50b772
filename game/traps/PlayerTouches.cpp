/*
 * Finds the player behind a collider and passes the pair to the touch count. A null result from
 * Enter or Exit means either that no player owns the collider or that others of its colliders
 * decide the matter.
 */
#include "game/traps/PlayerTouches.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"

namespace pea {

Player* PlayerTouches::PlayerOf(const GameObject* go) {
    return go ? go->GetComponentInParent<Player>() : nullptr;
}

Player* PlayerTouches::PlayerOf(const Collider& c) {
    // A collider with no body, or whose body leads to no player, is looked up through its own
    // object.
    if (Rigidbody* rb = c.attachedRigidbody())
        if (Player* p = PlayerOf(rb->gameObject())) return p;
    return PlayerOf(c.gameObject());
}

Player* PlayerTouches::Enter(const Collider& c) {
    Player* p = PlayerOf(c);
    return p && m_inside.Enter(*p, c) ? p : nullptr;
}

Player* PlayerTouches::Exit(const Collider& c) {
    Player* p = PlayerOf(c);
    return p && m_inside.Exit(*p, c) ? p : nullptr;
}

bool PlayerTouches::Contains(const Player* p) const { return p && m_inside.Contains(*p); }

} // namespace pea
