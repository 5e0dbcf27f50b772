#pragma once
// PlayerTouches: which players are inside a trap's volume (or touching it),
// counted by collider. The player's body is made of several colliders, and a
// trap must act once per player: on the first of its colliders to come in and
// the last to go out. The counting is the engine's TouchCount, the same a
// TriggerVolume uses; this adds finding the player a collider belongs to.
#include "engine/physics/TouchCount.h"

namespace pea {

class Collider;
class GameObject;
class Player;

class PlayerTouches {
public:
    /// The player a collider belongs to: on the collider's object or above it.
    static Player* PlayerOf(const Collider& c);
    static Player* PlayerOf(const GameObject* go);

    /// Counts `c` in; returns its player when this is the first of its colliders, else null.
    Player* Enter(const Collider& c);
    /// Counts `c` out; returns its player when this was the last of its colliders, else null.
    Player* Exit(const Collider& c);
    bool Contains(const Player* p) const;
    void Clear() { m_inside.Clear(); }

private:
    TouchCount m_inside;
};

} // namespace pea
