#include "game/player/LookJoystick.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace pea {

namespace {
constexpr float kMeasureSeconds = 1.f / 60.f;
} // namespace

PEA_REGISTER(LookJoystick) {
    t.Field("shoot_Btn", &LookJoystick::shoot_Btn);
    t.Field("gravy_Btn", &LookJoystick::gravy_Btn);
    t.Field("shootDownEvent", &LookJoystick::shootDownEvent);
    t.Field("shootUpEvent", &LookJoystick::shootUpEvent);
    t.Field("gravyDownEvent", &LookJoystick::gravyDownEvent);
    t.Field("gravyUpEvent", &LookJoystick::gravyUpEvent);
}

void LookJoystick::Start() {
    touched = false;
    baseRect = GetComponent<RectTransform>();
    canvas = GetComponentInParent<Canvas>();
    camera = canvas ? canvas->eventCamera() : nullptr;
    if (shoot_Btn) shootPoint = shoot_Btn->anchoredPosition();
    if (gravy_Btn) gravyPoint = gravy_Btn->anchoredPosition();
}

// A pad switched off loses its finger (the release never reaches it): it comes
// back with nothing held, measured or following.
void LookJoystick::OnEnable() {
    touched = false;
    drag = false;
    deviceTurning = false;
    shoot_follow = false;
    gravy_follow = false;
    input = Vector2(0);
}

bool LookJoystick::PressedOn(const Ref<RectTransform>& button, Vector2 screenPoint) const {
    return button && button->gameObject()->activeInHierarchy() &&
           RectTransformUtility::RectangleContainsScreenPoint(button.get(), screenPoint, camera.get());
}

void LookJoystick::OnPointerDown(const PointerEventData& e) {
    if (touched) return;
    touched = true;
    pointer_Id = e.pointerId;
    if (PressedOn(shoot_Btn, e.position)) {
        shoot_follow = true;
        shootDownEvent.Invoke();
    }
    // The buttons are tested independently, so a press where they overlap starts both and runs
    // both down lists.
    if (PressedOn(gravy_Btn, e.position)) {
        gravy_follow = true;
        gravyDownEvent.Invoke();
    }
    // `delta` and `touch` start equal, so a press without movement measures zero and turns
    // nothing.
    delta = e.position;
    input = Vector2(0);
    drag = true;
    touch = e.position;
}

// Only the owner is measured: an ignored second finger's drags still reach the
// pad that took its press, and would make the value jump between the two.
void LookJoystick::OnDrag(const PointerEventData& e) {
    if (!IsOwner(e)) return;
    drag = true;
    touch = e.position;
}

void LookJoystick::OnPointerUp(const PointerEventData& e) {
    if (IsOwner(e)) ResetInput();
}

void LookJoystick::OnPointerExit(const PointerEventData& e) {
    // A release clears `touched`, so an exit that follows it fails IsOwner and the up lists run
    // only once.
    if (IsOwner(e)) ResetInput();
}

void LookJoystick::FeedDevice(Vector2 v) {
    if (touched) {
        deviceTurning = false;
        return;
    }
    deviceTurning = v != Vector2(0);
    if (deviceTurning) input = v;
    else if (!drag) input = Vector2(0);
}

void LookJoystick::ResetInput() {
    deviceTurning = false;
    touched = false;
    shoot_follow = false;
    gravy_follow = false;
    // Both up lists run even if neither button was followed, so listeners must accept a release
    // without a press.
    shootUpEvent.Invoke();
    gravyUpEvent.Invoke();
    input = Vector2(0);
}

void LookJoystick::Update() {
    if (drag) {
        const Vector2 moved = touch - delta;
        if (glm::length(moved) < 1) {
            drag = false;
            input = moved;
        } else {
            // Measured per sixtieth of a second: a swipe turns the camera as far at any
            // frame rate (at 15 frames a second a frame's movement is four sixtieths').
            const float dt = Time::unscaledDeltaTime();
            input = dt > 0 ? moved * (kMeasureSeconds / dt) : moved;
            const float length = glm::length(input);
            input = length > 10 ? input / length : input / 10.f;
            delta = touch;
        }
    }
    // Keys and sticks hold their turn until the next physics step feeds a new one.
    if (!drag && !deviceTurning) input = Vector2(0);
    Place(shoot_Btn, shoot_follow, shootPoint);
    Place(gravy_Btn, gravy_follow, gravyPoint);
}

void LookJoystick::Place(const Ref<RectTransform>& button, bool follow, Vector2 rest) const {
    if (!button) return;
    Vector2 at = rest;
    if (follow) {
        at = Vector2(0);
        if (baseRect)
            RectTransformUtility::ScreenPointToLocalPointInRectangle(baseRect.get(), touch, camera.get(), at);
    }
    if (button->anchoredPosition() != at) button->anchoredPosition(at);
}

} // namespace pea
