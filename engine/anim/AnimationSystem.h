#pragma once
// The animation module's per-frame work: every enabled Animator and Animation
// on an active object, then every tween, advanced by the frame's scaled time in
// the Animate phase (after Update, routines and delayed calls; before navigation
// and LateUpdate). Clip events and tween completions run here. Nothing moves,
// fires or completes in a frame whose scaled time is 0 (timeScale 0).
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace pea {

class Animator;
class Animation;
class Transform;
struct TweenState;

class AnimationSystem : public EngineSystem {
public:
    /// The current engine's system, created on first use.
    static AnimationSystem& Get();
    /// The current engine's system if it exists (null while nothing animates yet, or without an engine).
    static AnimationSystem* TryGet();

    void Animate(float dt) override;

    // Components register themselves while enabled and active.
    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(Animation* a);
    void Remove(Animation* a);

    /// Tweens run in the order they were started; one started by a completion callback
    /// first moves in the next frame.
    void AddTween(std::shared_ptr<TweenState> tween);
    /// Ends the tweens of `target` without their callbacks; returns how many.
    int KillTweens(const Transform* target);
    /// Tweens still running (for tests and benchmarks).
    size_t tweenCount() const;

private:
    template <class T> static void Remove(std::vector<Ref<T>>& list, T* item, bool& dirty);
    template <class T> static void Compact(std::vector<Ref<T>>& list);

    std::vector<Ref<Animator>> m_animators;
    std::vector<Ref<Animation>> m_players;
    std::vector<std::shared_ptr<TweenState>> m_tweens;
    bool m_dirty = false;
};

} // namespace pea
