/*
 * Maps tween progress to eased progress with one formula per curve; the input is clamped first, so
 * values outside 0 to 1 give the curve's end values.
 */
#include "engine/anim/Ease.h"

#include <algorithm>
#include <cmath>

namespace pea {

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    constexpr float kHalfPi = 1.57079632679f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        const float u = 1 - t;
        return 1 - u * u * u;
    }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(2 * kHalfPi * t));
    // With u = t - 1 the curve gives 0 at t = 0, peaks near 1.1 around t = 0.58 and comes back to
    // 1 at t = 1.
    case Ease::OutBack: {
        constexpr float s = 1.70158f;
        const float u = t - 1;
        return 1 + u * u * ((s + 1) * u + s);
    }
    }
    return t;
}

} // namespace pea
