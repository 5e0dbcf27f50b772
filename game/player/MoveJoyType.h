#pragma once
// Which movement stick the HUD uses: one whose base stays where the layout puts
// it, or one whose base appears under the finger where it lands.
#include "engine/core/Enum.h"

#include <cstdint>

namespace pea {

enum class MoveJoyType : int32_t { 固定摇杆 = 0, 移动摇杆 = 1 };
PEA_ENUM(MoveJoyType, 固定摇杆, 移动摇杆)

} // namespace pea
