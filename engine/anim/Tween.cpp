/*
 * Creates tweens and moves them forward step by step. Each factory goes through Start, which makes
 * a shared TweenState, lets a setup function record the start and end values, and hands the state
 * to AnimationSystem; Step then writes the transform from those values. A Tween handle holds only
 * a weak pointer and reaches the state through Live, so its setters do nothing once the state is
 * gone or marked dead.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace pea {

using Kind = TweenState::Kind;

bool TweenState::Step(float dt) {
    Transform* t = target.get();
    // A set link ends the tween once its anchor's object is null. Returning false keeps this end
    // from counting as a landing.
    if (!t || (link && !link->object)) {
        dead = true;
        return false;
    }
    elapsed += dt;
    // With a duration of 0 the first step is already done (0 >= 0), so the division below is not
    // reached with a zero divisor.
    const bool done = elapsed >= duration;
    // The last step writes the target value itself: from + (to - from) * 1 can miss it by a rounding.
    const float e = done ? 1.f : EaseValue(ease, elapsed / duration);
    auto mix = [&](float a, float b) { return done ? b : a + (b - a) * e; };
    switch (kind) {
    case Kind::LocalMove: t->localPosition(done ? to : from + (to - from) * e); break;
    case Kind::Scale: t->localScale(done ? to : from + (to - from) * e); break;
    case Kind::LocalMoveAxis: {
        // Reads the current position and replaces one component, so an X and a Y tween on one
        // target do not overwrite each other.
        Vector3 p = t->localPosition();
        p[axis] = mix(from[axis], to[axis]);
        t->localPosition(p);
        break;
    }
    case Kind::ScaleAxis: {
        Vector3 s = t->localScale();
        s[axis] = mix(from[axis], to[axis]);
        t->localScale(s);
        break;
    }
    case Kind::LocalRotate:
        t->localRotation(done ? toRotation : glm::slerp(fromRotation, toRotation, e));
        break;
    case Kind::LookAt: {
        // The aim is worked out again each step, but the blend starts from the fixed fromRotation.
        // A point within 1e-6 gives no usable direction, so the current rotation serves as the
        // aim.
        const Vector3 dir = to - t->position();
        const Quaternion aim = glm::length(dir) > 1e-6f ? LookRotation(dir) : t->rotation();
        t->rotation(done ? aim : glm::slerp(fromRotation, aim, e));
        break;
    }
    }
    return done;
}

Tween Tween::Start(const char* name, Kind kind, Transform* target, float seconds,
                   const std::function<void(TweenState&, Transform&)>& setup) {
    if (!target) {
        Log::Error("Tween.{}: no target", name);
        return {};
    }
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->target = Ref<Transform>(target);
    s->duration = seconds > 0 ? seconds : 0; // NaN or negative: lands at the next step
    // Setup runs before Start returns, which is why the factories' lambdas may capture their
    // arguments by reference.
    setup(*s, *target);
    AnimationSystem::Get().AddTween(s);
    return Tween(s);
}

Tween Tween::LocalMove(Transform* target, const Vector3& to, float seconds) {
    return Start("LocalMove", Kind::LocalMove, target, seconds, [&](TweenState& s, Transform& t) {
        s.from = t.localPosition();
        s.to = to;
    });
}

namespace {
// Captures by copy because these parameters are gone when Start runs the returned function. Moving
// y to 5 from (1, 2, 3) stores (1, 5, 3) as the end, and at eased progress 0.5 Step writes y =
// 3.5.
auto AxisSetup(int axis, float to, bool scale) {
    return [=](TweenState& s, Transform& t) {
        s.axis = axis;
        s.from = scale ? t.localScale() : t.localPosition();
        s.to = s.from;
        s.to[axis] = to;
    };
}
} // namespace

Tween Tween::LocalMoveX(Transform* t, float to, float s) {
    return Start("LocalMoveX", Kind::LocalMoveAxis, t, s, AxisSetup(0, to, false));
}
Tween Tween::LocalMoveY(Transform* t, float to, float s) {
    return Start("LocalMoveY", Kind::LocalMoveAxis, t, s, AxisSetup(1, to, false));
}
Tween Tween::LocalMoveZ(Transform* t, float to, float s) {
    return Start("LocalMoveZ", Kind::LocalMoveAxis, t, s, AxisSetup(2, to, false));
}
Tween Tween::ScaleX(Transform* t, float to, float s) {
    return Start("ScaleX", Kind::ScaleAxis, t, s, AxisSetup(0, to, true));
}
Tween Tween::ScaleY(Transform* t, float to, float s) {
    return Start("ScaleY", Kind::ScaleAxis, t, s, AxisSetup(1, to, true));
}
Tween Tween::ScaleZ(Transform* t, float to, float s) {
    return Start("ScaleZ", Kind::ScaleAxis, t, s, AxisSetup(2, to, true));
}

Tween Tween::Scale(Transform* target, const Vector3& to, float seconds) {
    return Start("Scale", Kind::Scale, target, seconds, [&](TweenState& s, Transform& t) {
        s.from = t.localScale();
        s.to = to;
    });
}

Tween Tween::LocalRotate(Transform* target, const Vector3& euler, float seconds) {
    return Start("LocalRotate", Kind::LocalRotate, target, seconds, [&](TweenState& s, Transform& t) {
        s.fromRotation = t.localRotation();
        s.toRotation = Euler(euler);
    });
}

Tween Tween::LookAt(Transform* target, const Vector3& worldPoint, float seconds) {
    return Start("LookAt", Kind::LookAt, target, seconds, [&](TweenState& s, Transform& t) {
        s.fromRotation = t.rotation();
        s.to = worldPoint;
    });
}

int Tween::Kill(const Transform* target) {
    auto* sys = AnimationSystem::TryGet();
    return sys ? sys->KillTweens(target) : 0;
}

// The local shared pointer is released on return, so the raw pointer holds only while another
// owner keeps the state; callers use it at once and do not store it.
TweenState* Tween::Live() const {
    auto s = m_state.lock();
    return s && !s->dead ? s.get() : nullptr;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenState* s = Live()) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenState* s = Live()) s->ease = ease;
    return *this;
}

Tween& Tween::SetLink(const Object* owner) {
    if (TweenState* s = Live()) {
        // Holding the anchor rather than the object lets Step notice the owner's destruction; a
        // null owner removes an earlier link.
        if (owner) s->link = owner->anchor();
        else s->link.reset();
    }
    return *this;
}

bool Tween::IsActive() const { return Live() != nullptr; }

void Tween::Kill() {
    if (TweenState* s = Live()) s->dead = true;
}

} // namespace pea
