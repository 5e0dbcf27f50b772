#pragma once
// The kinds of touchable prop, and of bean.
#include "engine/core/Enum.h"

#include <cstdint>

namespace pea {

enum class PropType : int32_t {
    Pea = 0,
    StoneWall = 1,
    /// Withdrawn kind: logs "废案类型" and stays inert.
    LandMineTrap = 2,
    BalloonTrap = 3,
    SplitPea = 4,
    MagicCube = 5,
    /// A score bean that comes back 0.5 s after it is taken.
    RevivePea = 6,
    /// Grants 15 s of infinite jumping and comes back after 15 s.
    InfinityJumpPea = 7,
};
PEA_ENUM(PropType, Pea, StoneWall, LandMineTrap, BalloonTrap, SplitPea, MagicCube, RevivePea, InfinityJumpPea)

} // namespace pea
