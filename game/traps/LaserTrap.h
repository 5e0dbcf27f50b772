#pragma once
// LaserTrap: a laser beam's volume; the player touching it dies.
#include "engine/core/Component.h"
#include "game/traps/PlayerTouches.h"

namespace pea {

class LaserTrap : public Component {
    PEA_COMPONENT(LaserTrap, Component)

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    PlayerTouches m_inside;
};

} // namespace pea
