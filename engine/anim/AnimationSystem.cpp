#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"

#include <algorithm>

namespace pea {

AnimationSystem& AnimationSystem::Get() { return Engine::Current().System<AnimationSystem>(); }

AnimationSystem* AnimationSystem::TryGet() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindSystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::Add(Animator* a) { m_animators.emplace_back(a); }
void AnimationSystem::Add(Animation* a) { m_players.emplace_back(a); }
void AnimationSystem::Remove(Animator* a) { Remove(m_animators, a, m_dirty); }
void AnimationSystem::Remove(Animation* a) { Remove(m_players, a, m_dirty); }

// Removal only empties the slot, so a list being walked keeps its indices; the
// holes are closed after the walk.
template <class T> void AnimationSystem::Remove(std::vector<Ref<T>>& list, T* item, bool& dirty) {
    for (auto& r : list)
        if (r.get() == item) {
            r.reset();
            dirty = true;
            return;
        }
}

template <class T> void AnimationSystem::Compact(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

void AnimationSystem::AddTween(std::shared_ptr<TweenState> tween) { m_tweens.push_back(std::move(tween)); }

int AnimationSystem::KillTweens(const Transform* target) {
    int n = 0;
    for (auto& t : m_tweens)
        if (!t->dead && t->target.get() == target) {
            t->dead = true;
            ++n;
        }
    return n;
}

size_t AnimationSystem::tweenCount() const {
    return static_cast<size_t>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](auto& t) { return !t->dead; }));
}

void AnimationSystem::Animate(float dt) {
    // A paused game (timeScale 0) freezes everything here: no time, no transitions, no events.
    if (!(dt > 0)) return;

    // Components enabled by an event in this walk start moving next frame.
    const size_t animators = m_animators.size();
    for (size_t i = 0; i < animators; ++i)
        if (Animator* a = m_animators[i].get()) Engine::SafeCall(a, "Animator", [&] { a->Advance(dt); });
    const size_t players = m_players.size();
    for (size_t i = 0; i < players; ++i)
        if (Animation* p = m_players[i].get()) Engine::SafeCall(p, "Animation", [&] { p->Advance(dt); });

    const size_t tweens = m_tweens.size();
    for (size_t i = 0; i < tweens; ++i) {
        // Copied: a callback may start tweens, which can move the vector.
        std::shared_ptr<TweenState> t = m_tweens[i];
        if (t->dead || !t->Step(dt)) continue;
        t->dead = true;
        if (auto done = std::move(t->onComplete)) {
            if (Transform* target = t->target.get()) Engine::SafeCall(target, "Tween.OnComplete", done);
        }
    }

    m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(), [](auto& t) { return t->dead; }),
                   m_tweens.end());
    Compact(m_animators);
    Compact(m_players);
    m_dirty = false;
}

} // namespace pea
