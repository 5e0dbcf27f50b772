#pragma once
// Joystick: the on-screen movement stick. While one finger owns it, the
// finger's offset from the background's centre, in background radii, is the
// stick's input, and the handle follows the finger inside the background.
//
// One finger at a time: a second finger pressing a held stick is ignored, and
// its drags and release change nothing, so it can turn the camera on the look
// pad while the first finger steers. Pointer events arrive in the frame's input
// phase, before Update; `input` is read by the HUD's physics steps and by the
// player's frame step.
//
// Scene data gives the editor values (`handleRange` ... `handle`); the rest is
// filled when the stick first becomes active. Used as is it behaves as the
// fixed stick; FloatingJoystick moves the background under the finger.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "game/player/AxisOptions.h"

#include <cstdint>

namespace pea {

class Camera;
class Canvas;
class RectTransform;

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    PEA_COMPONENT(Joystick, Component)

    Joystick() = default;

    /// How far the handle may travel, in background radii; stored as its absolute value.
    float HandleRange() const { return handleRange; }
    void HandleRange(float v);
    /// Input lengths up to this read as zero; stored as its absolute value.
    float DeadZone() const { return deadZone; }
    void DeadZone(float v);
    ::pea::AxisOptions AxisOptions() const { return axisOptions; }
    void AxisOptions(::pea::AxisOptions v) { axisOptions = v; }
    bool SnapX() const { return snapX; }
    void SnapX(bool v) { snapX = v; }
    bool SnapY() const { return snapY; }
    void SnapY(bool v) { snapY = v; }

    /// input.x, snapped to -1, 0 or 1 when `snapX` is set.
    float Horizontal() const;
    /// input.y, snapped to -1, 0 or 1 when `snapY` is set.
    float Vertical() const;
    /// (Horizontal, Vertical).
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }

    /// Frees the stick whichever finger holds it: zero input, handle centred,
    /// a floating stick's background hidden. The finger that held it must press again.
    void ResetInput();
    /// Sets the input and places the handle to match.
    void SetInput(Vector2 v);
    /// Keys or a gamepad steering, called in each physics step before the stick
    /// is read: a held finger keeps the stick; otherwise `v` becomes the input,
    /// and a zero `v` after steering frees the stick again.
    void FeedDevice(Vector2 v);
    /// A finger or a device is steering with the stick.
    bool Held() const { return touched || deviceHeld; }

    // Editor values.
    float handleRange = 1;
    float deadZone = 0;
    ::pea::AxisOptions axisOptions = ::pea::AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    Ref<RectTransform> background;
    /// A child of `background`.
    Ref<RectTransform> handle;

    // Filled when first active.
    /// The stick's own rectangle: the area that takes the touches.
    Ref<RectTransform> baseRect;
    Ref<Canvas> canvas;
    /// The camera the canvas is drawn through, or empty for an overlay canvas.
    Ref<Camera> cam;

    /// A finger holds the stick.
    bool touched = false;
    /// Keys or a gamepad steer with it (no finger holds it).
    bool deviceHeld = false;
    int32_t pointer_Id = 0;
    /// Each component in -1..1.
    Vector2 input{0};

    void Start() override;
    void OnEnable() override;
    /// Press: the first finger takes the stick; the input waits for it to move.
    void OnPointerDown(const PointerEventData& e) override;
    /// Release by the owning finger frees the stick.
    void OnPointerUp(const PointerEventData& e) override;
    /// Each drag of the owning finger recomputes the input and places the handle.
    void OnDrag(const PointerEventData& e) override;
    /// Applies the dead zone and clamps the input to length 1. `radius` is the
    /// background's half size in canvas units.
    virtual void HandleInput(float magnitude, Vector2 normalised, Vector2 radius, Camera* camera);

protected:
    /// Takes the stick for the pressing finger unless one already holds it.
    bool Claim(const PointerEventData& e);
    bool IsOwner(const PointerEventData& e) const { return touched && e.pointerId == pointer_Id; }
    /// The shared part of a release: free, zero input, handle centred.
    void Release();
    /// The camera the canvas is drawn through right now.
    void RefreshCam();
    /// The anchored position that puts the background's centre under a screen point
    /// (zero when the point cannot be converted into the stick's rectangle).
    Vector2 ScreenPointToAnchoredPosition(Vector2 screenPoint) const;

private:
    void FormatInput();
    float SnapFloat(float value, ::pea::AxisOptions snapAxis) const;
    Vector2 BackgroundRadius() const;
};

} // namespace pea
