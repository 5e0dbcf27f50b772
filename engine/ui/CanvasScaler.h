#pragma once
// CanvasScaler: picks the scale factor of the canvas on its object, so a layout
// made for one screen size fits others. One canvas unit is `scaleFactor` pixels.
// Read by the canvas whenever the UI system lays it out (each frame's input phase).
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace pea {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
PEA_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)

/// How ScaleWithScreenSize treats a screen whose aspect differs from the reference.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
PEA_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)

class CanvasScaler final : public Component {
    PEA_COMPONENT(CanvasScaler, Component)

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    /// ConstantPixelSize: the scale factor itself.
    float scaleFactor = 1;
    /// ScaleWithScreenSize: the screen size, in pixels, the layout was made for.
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 follows the width, 1 the height, between blends them (on a log scale,
    /// so 0.5 on a screen twice as wide and equally tall gives the square root of 2).
    float matchWidthOrHeight = 0;

    /// The scale factor for a canvas covering `pixels` (width, height).
    float ScaleFor(Vector2 pixels) const;
};

} // namespace pea
