#pragma once
// PlayerHitChecker: one of the player's five sensors, a trigger volume on a child
// of the player. It keeps the colliders inside it and holds its flag on the
// player true exactly while that list is not empty. The ground sensor counts
// nothing while the player rises or for checkColdFull seconds after a take-off,
// so the floor just left cannot count as ground again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/PlayerCheckTarget.h"

#include <vector>

namespace pea {

class Collider;
class Player;

class PlayerHitChecker : public Component {
    PEA_COMPONENT(PlayerHitChecker, Component)

    Ref<Player> m_Player;
    PlayerCheckTarget thisTarget = PlayerCheckTarget::ground;
    std::vector<Ref<Collider>> stayCollider;
    /// Seconds left in which no new collider is counted.
    float checkCold = 0;
    float checkColdFull = 0.1f;

    /// The player has taken off: forget every floor and start the cool-down.
    void ResetJumpCold();
    void InitChecker();

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Count(Collider& other);
    /// Writes the flag from the list (the ground flag through the player's camera-speed switch).
    void UpdateFlag();
};

} // namespace pea
