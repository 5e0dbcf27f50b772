#pragma once
// Tweens: a transform value moved from where it is now to a target over a
// duration, eased (out-quad unless told otherwise), on scaled time in
// AnimationSystem::Animate. The start value is taken when the tween is made.
// At its end a tween lands exactly on its target and then calls its completion
// callback once. Several tweens may run on one target; those started later write
// last. A tween whose target (or linked owner) is destroyed ends silently, without
// its callback. Tweens keep running on inactive objects.
//
//   Tween::LocalMoveY(transform(), y - animDownY, 0.1f).OnComplete([this] { Pressed(); });
#include "engine/anim/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>

namespace pea {

class Transform;

/// One running tween; engine-internal, reached through Tween handles.
struct TweenState {
    enum class Kind { LocalMove, LocalMoveAxis, LocalRotate, Scale, ScaleAxis, LookAt };
    Kind kind = Kind::LocalMove;
    Ref<Transform> target;
    int axis = 0;           // for the one-axis kinds
    Vector3 from{0}, to{0}; // local position or scale; the world point looked at
    Quaternion fromRotation = IdentityRotation(), toRotation = IdentityRotation();
    float duration = 0, elapsed = 0; // seconds of scaled time
    Ease ease = Ease::OutQuad;
    std::function<void()> onComplete;
    std::shared_ptr<Anchor> link; // when set, the tween ends with this object too
    bool dead = false;

    /// Moves on by `dt` seconds; true when this step landed it on its end.
    /// A destroyed target or link marks it dead instead.
    bool Step(float dt);
};

/// A handle to a tween. It reads as inactive once the tween has completed or ended;
/// calls on an inactive handle do nothing.
class Tween {
public:
    Tween() = default;

    /// Local position to `to`.
    static Tween LocalMove(Transform* target, const Vector3& to, float seconds);
    /// One axis of the local position; the other two stay free for other tweens or code.
    static Tween LocalMoveX(Transform* target, float to, float seconds);
    static Tween LocalMoveY(Transform* target, float to, float seconds);
    static Tween LocalMoveZ(Transform* target, float to, float seconds);
    /// Local rotation to the Euler angles `euler` (degrees), along the shortest turn.
    static Tween LocalRotate(Transform* target, const Vector3& euler, float seconds);
    /// Local scale to `to`, whole or one axis.
    static Tween Scale(Transform* target, const Vector3& to, float seconds);
    static Tween ScaleX(Transform* target, float to, float seconds);
    static Tween ScaleY(Transform* target, float to, float seconds);
    static Tween ScaleZ(Transform* target, float to, float seconds);
    /// World rotation turned until the forward axis points at `worldPoint` (re-aimed each
    /// frame, so it still ends facing the point if the object moves meanwhile).
    static Tween LookAt(Transform* target, const Vector3& worldPoint, float seconds);

    /// Ends every tween of `target` at once, without callbacks; returns how many.
    static int Kill(const Transform* target);

    /// Called once, right after the tween lands on its end value.
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetEase(Ease ease);
    /// The tween also ends silently when `owner` is destroyed; use it when the callback
    /// refers to an object other than the target.
    Tween& SetLink(const Object* owner);

    bool IsActive() const;
    /// Ends the tween where it is, without its callback.
    void Kill();

private:
    explicit Tween(std::shared_ptr<TweenState> s) : m_state(s) {}
    static Tween Start(const char* name, TweenState::Kind kind, Transform* target, float seconds,
                       const std::function<void(TweenState&, Transform&)>& setup);
    TweenState* Live() const;

    std::weak_ptr<TweenState> m_state;
};

} // namespace pea
