#pragma once
// The one place where the engine's left-handed coordinates (X right, Y up,
// Z forward) meet OpenGL's clip space. View space is left-handed too (the eye
// looks down +Z), and the projections below map +Z depth into GL's [-1, 1]
// depth range, so no other code flips an axis. Because of the handedness, a
// triangle whose (b - a) × (c - a) points out of the surface appears clockwise on
// screen: the renderer sets glFrontFace(GL_CW).
#include "engine/core/Math.h"

namespace pea::clip {

/// World to view: the inverse of the eye's pose (scale ignored).
Matrix4 View(const Vector3& eyePosition, const Quaternion& eyeRotation);
/// Perspective projection; `fovY` is the vertical field of view in degrees, planes in metres.
Matrix4 Perspective(float fovY, float aspect, float nearPlane, float farPlane);
/// Orthographic projection of a box `halfHeight` tall above and below the axis.
Matrix4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);
/// Orthographic projection of an explicit box in view space.
Matrix4 OrthographicBox(float left, float right, float bottom, float top, float nearPlane, float farPlane);

} // namespace pea::clip
