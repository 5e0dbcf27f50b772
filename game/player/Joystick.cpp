/*
 * Turns one finger's drags, or a device's vector, into `input` and places the handle to match.
 * Claim records the owning finger, and OnDrag and OnPointerUp ignore others until the stick is
 * freed. OnDrag measures the offset, drops an unused axis in FormatInput, then applies dead zone
 * and clamp in HandleInput. FeedDevice is the second way in and yields to a finger. Horizontal and
 * Vertical snap on reading and leave `input` unchanged.
 */
#include "game/player/Joystick.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/player/FloatingJoystick.h"

#include <cmath>

namespace pea {

PEA_REGISTER(Joystick) {
    t.Field("handleRange", &Joystick::handleRange);
    t.Field("deadZone", &Joystick::deadZone);
    t.Field("axisOptions", &Joystick::axisOptions);
    t.Field("snapX", &Joystick::snapX);
    t.Field("snapY", &Joystick::snapY);
    t.Field("background", &Joystick::background);
    t.Field("handle", &Joystick::handle);
}

void Joystick::HandleRange(float v) { handleRange = std::abs(v); }
void Joystick::DeadZone(float v) { deadZone = std::abs(v); }

void Joystick::Start() {
    HandleRange(handleRange);
    DeadZone(deadZone);
    baseRect = GetComponent<RectTransform>();
    canvas = GetComponentInParent<Canvas>();
    if (!canvas) Log::Error("The Joystick is not placed inside a canvas");
    if (!background || !handle) {
        Log::Error("Joystick {}: {} is not set, so the stick gives no input", name(),
                   background ? "handle" : "background");
        return;
    }
    Vector2 centre(0.5f);
    // OnDrag takes the background's position as its centre, which holds only with the pivot in the
    // middle. Centring the handle's anchors and pivot likewise makes anchored position zero the
    // resting place.
    background->pivot(centre);
    handle->anchorMin(centre);
    handle->anchorMax(centre);
    handle->pivot(centre);
    handle->anchoredPosition(Vector2(0));
}

// A stick switched off loses its finger (the release never reaches it), so it
// comes back free and at rest.
void Joystick::OnEnable() { ResetInput(); }

bool Joystick::Claim(const PointerEventData& e) {
    if (touched) return false;
    touched = true;
    deviceHeld = false;
    pointer_Id = e.pointerId;
    return true;
}

void Joystick::OnPointerDown(const PointerEventData& e) { Claim(e); }

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (IsOwner(e)) Release();
}

void Joystick::Release() {
    touched = false;
    input = Vector2(0);
    if (handle) handle->anchoredPosition(Vector2(0));
}

void Joystick::RefreshCam() { cam = canvas ? canvas->eventCamera() : nullptr; }

Vector2 Joystick::BackgroundRadius() const {
    return background ? background->rect().size() / 2.f : Vector2(0);
}

void Joystick::OnDrag(const PointerEventData& e) {
    // Only the owner steers: drags of an ignored second finger still reach the
    // stick that took their press.
    if (!IsOwner(e) || !canvas || !background || !handle) return;
    RefreshCam();
    Vector2 centre = RectTransformUtility::WorldToScreenPoint(cam.get(), background->transform()->position());
    Vector2 radius = BackgroundRadius();
    // The radius is in canvas units and the finger in pixels, so scaleFactor converts: a half size
    // of 100 at scale 2 spans 200 pixels, and a finger 300 pixels to the right gives 1.5, which
    // HandleInput cuts to 1.
    Vector2 span = radius * canvas->scaleFactor();
    // A background without size has no radii to measure in.
    input = span.x > 0 && span.y > 0 ? (e.position - centre) / span : Vector2(0);
    // Must precede HandleInput so that a dropped axis does not count toward the length: with
    // Horizontal, (0.6, 0.8) measures 0.6, not 1.
    FormatInput();
    HandleInput(glm::length(input), Normalize(input), radius, cam.get());
    handle->anchoredPosition(input * radius * handleRange);
}

void Joystick::FormatInput() {
    if (axisOptions == ::pea::AxisOptions::Horizontal) input = Vector2(input.x, 0);
    else if (axisOptions == ::pea::AxisOptions::Vertical) input = Vector2(0, input.y);
}

void Joystick::HandleInput(float magnitude, Vector2 normalised, Vector2, Camera*) {
    if (deadZone >= magnitude) input = Vector2(0);
    else if (magnitude > 1) input = normalised;
}

float Joystick::SnapFloat(float value, ::pea::AxisOptions snapAxis) const {
    if (value == 0) return value;
    float sign = value > 0 ? 1.f : -1.f;
    if (axisOptions != ::pea::AxisOptions::Both) return sign;
    // The angle from straight up sorts directions into eight sectors. For (0.3, 0.9) it is about
    // 18 degrees, so Horizontal gives 0 and Vertical 1; for (0.5, 0.5) it is 45 and both give 1.
    float a = Angle(Vector3(input, 0), Vec3::up);
    if (snapAxis == ::pea::AxisOptions::Horizontal) return a < 22.5f || a > 157.5f ? 0.f : sign;
    if (snapAxis == ::pea::AxisOptions::Vertical) return a > 67.5f && a < 112.5f ? 0.f : sign;
    return value;
}

float Joystick::Horizontal() const {
    return snapX ? SnapFloat(input.x, ::pea::AxisOptions::Horizontal) : input.x;
}

float Joystick::Vertical() const {
    return snapY ? SnapFloat(input.y, ::pea::AxisOptions::Vertical) : input.y;
}

void Joystick::ResetInput() {
    touched = false;
    deviceHeld = false;
    SetInput(Vector2(0));
    if (GetComponent<FloatingJoystick>() && background) background->gameObject()->SetActive(false);
}

void Joystick::SetInput(Vector2 v) {
    input = v;
    if (handle) handle->anchoredPosition(v * BackgroundRadius() * handleRange);
}

void Joystick::FeedDevice(Vector2 v) {
    if (touched) return;
    if (v == Vector2(0)) {
        if (deviceHeld) {
            deviceHeld = false;
            SetInput(Vector2(0));
        }
        return;
    }
    float length = glm::length(v);
    deviceHeld = true;
    // Longer vectors are scaled to length 1, so (3, 4) becomes (0.6, 0.8). The dead zone and the
    // axis choice are not applied on this path.
    SetInput(length > 1 ? v / length : v);
}

Vector2 Joystick::ScreenPointToAnchoredPosition(Vector2 screenPoint) const {
    Vector2 local;
    if (!baseRect || !background ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(baseRect.get(), screenPoint, cam.get(),
                                                                  local))
        return Vector2(0);
    // The local point counts from the rectangle's pivot. Adding pivot * size counts it from the
    // lower-left corner, and subtracting anchorMax * size counts it from the background's anchor:
    // at width 400, pivot 0.5 and anchor 0, local x 0 gives 200.
    Vector2 size = baseRect->rect().size();
    return local - background->anchorMax() * size + baseRect->pivot() * size;
}

} // namespace pea
