#pragma once
// Conversions between screen pixels and UI rectangles. `view` is the camera a
// canvas is drawn through, or null for an overlay canvas (world space is then
// screen pixels). Screen points are pixels, origin bottom-left, y up.
#include "engine/core/Math.h"

namespace pea {

class RectTransform;
struct ScreenView;

struct RectTransformUtility {
    /// Where the line through the screen point meets the rectangle's plane, in
    /// world space. False (and the point untouched) when the plane is edge-on to
    /// the view or, through a camera, behind it.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const ScreenView* view, Vector3& worldPoint);
    /// The same point in the rectangle's local space (pivot at the origin, canvas units).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const ScreenView* view, Vector2& localPoint);
    /// Whether the screen point falls inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const ScreenView* view);
    /// Screen pixels of a world point; without a view world x and y are pixels already.
    static Vector2 WorldToScreenPoint(const ScreenView* view, const Vector3& worldPoint);
};

} // namespace pea
