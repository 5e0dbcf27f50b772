#pragma once
// LookJoystick: the camera look pad, a large invisible touch area of the HUD.
// It has no centre: each frame it turns how far the owning finger moved on the
// screen since the last measurement into a small value (1 to 10 pixels map to
// lengths 0.1 to 1, more is clamped to 1), so the camera turns while the finger
// moves and stops when it rests. The HUD reads `drag` and the value in its
// physics steps, so every step of one frame uses the same value.
//
// Two optional follow buttons inside the pad jump under the finger while a
// press that began on them is held, each with press and release callback lists.
//
// One finger owns the pad at a time; another finger's press, drags, release and
// leaving are ignored. Pointer events arrive in the input phase, before Update.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <cstdint>

namespace pea {

class Camera;
class Canvas;
class RectTransform;

class LookJoystick : public Component,
                     public IPointerDownHandler,
                     public IDragHandler,
                     public IPointerUpHandler,
                     public IPointerExitHandler {
    PEA_COMPONENT(LookJoystick, Component)

    LookJoystick() = default;

    float Horizontal() const { return input.x; }
    float vertical() const { return input.y; }
    Vector2 Direction() const { return input; }

    /// Keys, mouse or right stick turning, called in each physics step before the
    /// pad is read: a held finger keeps the pad; otherwise `v` is the turn.
    void FeedDevice(Vector2 v);
    /// The camera turns this step (a finger is being measured or a device turns).
    bool Turning() const { return drag || deviceTurning; }

    /// Lets go as if the owning finger had lifted, whichever finger holds the pad:
    /// both release lists run and the value is zero. `drag` ends at the next frame.
    void ResetInput();

    // Editor values; either button may be absent.
    Ref<RectTransform> shoot_Btn;
    Ref<RectTransform> gravy_Btn;
    Event<> shootDownEvent;
    Event<> shootUpEvent;
    Event<> gravyDownEvent;
    Event<> gravyUpEvent;

    /// Screen pixels: where the finger was at the last measurement.
    Vector2 delta{0};
    /// Screen pixels: the finger's latest position.
    Vector2 touch{0};
    Vector2 input{0};
    /// The follow buttons' rest places (their anchored positions when the pad starts).
    Vector2 shootPoint{0};
    Vector2 gravyPoint{0};
    Ref<RectTransform> baseRect;
    Ref<Canvas> canvas;
    /// The camera the canvas is drawn through, or empty for an overlay canvas.
    Ref<Camera> camera;
    bool shoot_follow = false;
    bool gravy_follow = false;
    /// True while finger movement is being measured; the HUD turns the camera only then.
    bool drag = false;
    bool deviceTurning = false;
    bool touched = false;
    int32_t pointer_Id = 0;

    void Start() override;
    void OnEnable() override;
    /// Measures the movement since the last frame and places the follow buttons.
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    /// Dragging out of the pad lets go of it.
    void OnPointerExit(const PointerEventData& e) override;

private:
    bool IsOwner(const PointerEventData& e) const { return touched && e.pointerId == pointer_Id; }
    bool PressedOn(const Ref<RectTransform>& button, Vector2 screenPoint) const;
    void Place(const Ref<RectTransform>& button, bool follow, Vector2 rest) const;
};

} // namespace pea
