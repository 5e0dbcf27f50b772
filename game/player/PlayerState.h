#pragma once
#include "engine/core/Enum.h"

namespace pea {

/// The player's movement states. JumpStart and FallEnd are moved on by the
/// take-off and landing clips' hooks, the rest by the player's frame step.
enum class PlayerState { 无 = 0, Idle, Move, Jumping, Falling, Die, Impact, JumpStart, FallEnd, FallFinish };
PEA_ENUM(PlayerState, 无, Idle, Move, Jumping, Falling, Die, Impact, JumpStart, FallEnd, FallFinish)

} // namespace pea
