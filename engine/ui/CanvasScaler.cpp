/*
 * Registers the scaler's settings and turns a canvas's pixel size into pixels per canvas unit,
 * either fixed or from its ratio to the reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/Field.h"

#include <cmath>

namespace pea {

PEA_REGISTER(CanvasScaler) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(Vector2 pixels) const {
    // A zero or negative setting would collapse or mirror the whole UI; fall back to 1.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixels.x <= 0 || pixels.y <= 0)
        return 1.f;
    float sx = pixels.x / referenceResolution.x, sy = pixels.y / referenceResolution.y;
    // At 1600x600 against a reference of 800x600, sx is 2 and sy is 1: Expand gives 1, so the
    // whole reference area fits, and Shrink gives 2, so the canvas never exceeds it.
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float t = Clamp01(matchWidthOrHeight);
    return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
}

} // namespace pea
