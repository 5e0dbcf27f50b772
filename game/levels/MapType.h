/*
 * Numbers the sub-maps; PeaLevel uses these values as keys for its tables of root objects, locks
 * and doors.
 */
#pragma once
// The hub's sub-maps.
#include "engine/core/Enum.h"

#include <cstdint>

namespace pea {

enum class MapType : int32_t {
    None = 0,
    MainMap = 1,
    StoneMap = 2,
    LaserMap = 3,
    DodgeMap = 4,
    BridgeMap = 5,
    ImpactMap = 6,
    RewardMap = 7,
    Test = 100,
};
PEA_ENUM(MapType, None, MainMap, StoneMap, LaserMap, DodgeMap, BridgeMap, ImpactMap, RewardMap, Test)

} // namespace pea
