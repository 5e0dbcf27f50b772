#pragma once
// MagicCube: unlocks a hub sub-map when touched.
#include "game/levels/MapType.h"
#include "game/props/ActionProp.h"

namespace pea {

class MagicCube : public ActionProp {
    PEA_COMPONENT(MagicCube, ActionProp)

    MapType targetMap = MapType::None;

    /// Unlocks targetMap, shows its unlock hint (and the hidden map's door), destroys the cube.
    void LockOnTargetMap();
};

} // namespace pea
