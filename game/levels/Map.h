#pragma once
// Map: sits on the root object of one sub-map of the hub.
#include "engine/core/Component.h"
#include "game/levels/MapType.h"

namespace pea {

class Map : public Component {
    PEA_COMPONENT(Map, Component)

    MapType thisType = MapType::None;
    /// Where a player teleported into this map arrives.
    Ref<Transform> TPpoint;

    /// Waits until a hub level exists and registers this object with it. The hub
    /// builds its registry from its own list, so nothing starts this.
    Routine SaveIndex();
};

} // namespace pea
