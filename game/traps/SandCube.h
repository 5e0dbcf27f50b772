#pragma once
// SandCube: a volume of sand that slows the player by `speedDownRatio` while it
// is inside, and gives the speed back exactly on leaving.
#include "engine/core/Component.h"
#include "game/traps/PlayerTouches.h"

namespace pea {

class SandCube : public Component {
    PEA_COMPONENT(SandCube, Component)

    float speedDownRatio = 1;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    PlayerTouches m_inside;
};

} // namespace pea
