#pragma once
// The kinds of pooled blast and effect objects. The names are the kinds' own
// names, written into the pool's log line when a kind has no pool.
#include "engine/core/Enum.h"

#include <cstdint>

namespace pea {

enum class PoolObjType : int32_t {
    气球爆炸冲击波 = 0,     // balloon blast shock wave
    火箭爆炸冲击波 = 1,     // rocket blast shock wave
    膨胀球爆炸冲击波 = 2,   // swelling-ball blast shock wave
    炮弹 = 3,               // cannon shell
    透明泡泡爆炸冲击波 = 4, // transparent-bubble burst shock wave
    爆炸特效 = 5,           // explosion effect (particles)
    透明泡泡爆炸特效 = 6,   // transparent-bubble burst effect (particles)
    炮弹冲击波 = 7,         // cannon-shell hit shock wave
};
PEA_ENUM(PoolObjType, 气球爆炸冲击波, 火箭爆炸冲击波, 膨胀球爆炸冲击波, 炮弹, 透明泡泡爆炸冲击波, 爆炸特效,
         透明泡泡爆炸特效, 炮弹冲击波)

} // namespace pea
