#pragma once
// StoneWall: a wall that breaks when the player touches it.
#include "game/props/ActionProp.h"

namespace pea {

class StoneWall : public ActionProp {
    PEA_COMPONENT(StoneWall, ActionProp)
};

} // namespace pea
