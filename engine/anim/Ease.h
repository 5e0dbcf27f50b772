#pragma once
// Easing curves for tweens: progress in [0, 1] to eased progress, 0 at 0 and 1 at 1.
#include "engine/core/Enum.h"

namespace pea {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack
};
PEA_ENUM(Ease, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine,
         OutBack)

/// Eased progress for `t` in [0, 1] (clamped). OutBack overshoots past 1 before settling.
float EaseValue(Ease ease, float t);

} // namespace pea
