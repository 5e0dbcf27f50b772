#pragma once
// Camera: draws the scene from its object's pose into a rectangle of the screen.
// Cameras draw in order of `depth` (lowest first, ties in the order they were
// enabled); each clears its rectangle as `clearFlags` says, then draws the objects
// whose layer is in `cullingMask`, then runs the render passes registered for
// cameras (the UI draws camera-mode canvases there). A disabled camera, or one on
// an inactive object, draws nothing.
//
// The conversions below are plain maths on the engine's screen size and work
// headless. Screen points are pixels with the origin at the bottom-left; the z of
// a screen point is the distance in metres in front of the camera.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Rect.h"

namespace pea {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
PEA_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera : public Component {
    PEA_COMPONENT(Camera, Component)

    /// Vertical field of view in degrees.
    float fieldOfView = 60.f;
    /// Metres from the eye.
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.f;
    /// Draw order among cameras; lower draws first, so higher draws on top.
    float depth = 0.f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    /// Part of the screen drawn into, as fractions of its size (origin bottom-left).
    Rect rect{0, 0, 1, 1};
    bool orthographic = false;
    /// Half the view's height in metres when orthographic.
    float orthographicSize = 5.f;
    /// Bit n set: objects on layer n are drawn.
    int cullingMask = -1;

    /// The enabled camera tagged "MainCamera", else the enabled one of lowest depth; null if none.
    static Camera* main();

    /// The drawn rectangle in screen pixels.
    Rect pixelRect() const;
    float aspect() const;
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// World point to screen pixels; z is the distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// Screen pixels (with z the distance in front of the camera) to a world point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// World point to viewport fractions (0..1 across the camera's rect); z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pea
