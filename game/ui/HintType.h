#pragma once
#include "engine/core/Enum.h"

#include <cstdint>

namespace pea {

/// The first-time hints of a level run; each name is also its picture's resource name.
enum class HintType : int32_t {
    开始引导 = 0,
    解锁水立方 = 1,
    解锁挖矿 = 2,
    解锁硬核闯关 = 3,
    解锁隐藏地图 = 4,
    独木桥提示 = 5,
    水立方提示 = 6,
    挖矿提示 = 7,
    硬核闯关提示 = 8,
    隐藏地图提示 = 9,
    通关提示 = 10,
};
PEA_ENUM(HintType, 开始引导, 解锁水立方, 解锁挖矿, 解锁硬核闯关, 解锁隐藏地图, 独木桥提示, 水立方提示,
         挖矿提示, 硬核闯关提示, 隐藏地图提示, 通关提示)

} // namespace pea
