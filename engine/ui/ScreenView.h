#pragma once
// ScreenView: how a camera maps the world onto the screen, all the UI needs
// from a camera: the world-to-clip matrix (OpenGL clip space, depth -1..1) and
// the camera's viewport in screen pixels (origin bottom-left, y up).
#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace pea {

struct ScreenView {
    Matrix4 worldToClip{1};
    Rect pixelRect;

    /// Screen pixels of a world point; z is the clip-space w (distance along the
    /// view for a perspective camera), negative behind the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The line through a screen pixel: a point on the near plane and the unit
    /// direction into the scene.
    void ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const;
};

} // namespace pea
