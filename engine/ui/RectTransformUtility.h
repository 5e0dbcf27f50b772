#pragma once
// Conversions between screen pixels and UI rectangles. `cam` is the camera a
// canvas is drawn through, or null for an overlay canvas (world space is then
// screen pixels). Screen points are pixels, origin bottom-left, y up.
#include "engine/core/Math.h"

namespace pea {

class Camera;
class RectTransform;

struct RectTransformUtility {
    /// Where the line through the screen point meets the rectangle's plane, in
    /// world space. False (and the point untouched) when the plane is edge-on to
    /// the view or, through a camera, behind it.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* cam, Vector3& worldPoint);
    /// The same point in the rectangle's local space (pivot at the origin, canvas units).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* cam, Vector2& localPoint);
    /// Whether the screen point falls inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* cam = nullptr);
    /// Screen pixels of a world point; without a camera world x and y are pixels already.
    static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);
};

} // namespace pea
