#pragma once
#include "engine/core/Enum.h"

#include <cstdint>

namespace pea {

/// Why the death dialog opened: the character died, or the bean chase was lost.
enum class DeathHintOpenType : int32_t { 角色死亡 = 0, 关卡失败 = 1 };
PEA_ENUM(DeathHintOpenType, 角色死亡, 关卡失败)

} // namespace pea
