#pragma once
#include "engine/core/Enum.h"

namespace pea {

/// Which of the player's flags a sensor drives.
enum class PlayerCheckTarget { ground = 0, front, back, left, right };
PEA_ENUM(PlayerCheckTarget, ground, front, back, left, right)

} // namespace pea
