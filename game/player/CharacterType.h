#pragma once
#include "engine/core/Enum.h"

namespace pea {

/// Who a character is: the player, or an AI racer.
enum class CharacterType { Player = 0, AI = 1 };
PEA_ENUM(CharacterType, Player, AI)

} // namespace pea
