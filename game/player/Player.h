#pragma once
// The player character. It registers itself with the game manager when it
// initialises, so levels can place it at their start point.
#include "engine/core/Component.h"

namespace pea {

class Player : public Component {
    PEA_COMPONENT(Player, Component)
    void Start() override;
};

} // namespace pea
