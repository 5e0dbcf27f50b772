/*
 * Keeps one playback state per clip name and drives the playing ones frame by frame. States are
 * built on first use from the public clip fields, and enabling the component registers it with the
 * animation system, which then calls Advance. Within a frame a state moves its time, its due
 * events are sent, and then the pose is written. Events may call back into this component, so play
 * and stop operations bump a generation number that Advance uses to notice the change.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace pea {

// Runs once: later edits of the clip fields are not picked up, and AddClip is the way in from then
// on. The default clip goes first, so it wins over a listed clip of the same name.
void Animation::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    auto add = [this](const std::shared_ptr<AnimationClip>& c) {
        if (!c) return;
        for (auto& s : m_states)
            if (s->name() == c->name) return;
        m_states.push_back(std::make_unique<AnimationState>(c, c->name));
    };
    add(clip);
    for (auto& c : clips) add(c);
}

AnimationState* Animation::State(const std::string& name) {
    Prepare();
    for (auto& s : m_states)
        if (s->name() == name) return s.get();
    return nullptr;
}

void Animation::AddClip(std::shared_ptr<AnimationClip> newClip, const std::string& name) {
    if (!newClip) return;
    Prepare();
    for (auto& s : m_states)
        if (s->name() == name) {
            const float keptSpeed = s->speed;
            s = std::make_unique<AnimationState>(std::move(newClip), name);
            s->speed = keptSpeed;
            // Replacing destroys the old state, which Advance may be working on when an event
            // calls this; the new number tells it so.
            ++m_generation;
            return;
        }
    // Growing the list moves the owning pointers but not the states, so a reference held by
    // Advance stays good.
    m_states.push_back(std::make_unique<AnimationState>(std::move(newClip), name));
}

int Animation::GetClipCount() const {
    const_cast<Animation*>(this)->Prepare();
    return static_cast<int>(m_states.size());
}

bool Animation::Play() {
    if (!clip) {
        Log::Error("Animation.Play: \"{}\" has no default clip", gameObject()->name());
        return false;
    }
    return Play(clip->name);
}

bool Animation::Play(const std::string& name) {
    AnimationState* target = State(name);
    if (!target) {
        Log::Error("Animation.Play: \"{}\" has no clip \"{}\"", gameObject()->name(), name);
        return false;
    }
    // Reached only after the lookup succeeded, so an unknown name leaves the current clip running.
    for (auto& s : m_states) s->Stop();
    target->Restart();
    ++m_generation;
    return true;
}

void Animation::Stop() {
    Prepare();
    for (auto& s : m_states) s->Stop();
    ++m_generation;
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = State(name)) {
        s->Stop();
        ++m_generation;
    }
}

// Does not build the states: before first use there are none, and the answer is false.
bool Animation::isPlaying() const {
    for (auto& s : m_states)
        if (s->playing()) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    for (auto& s : m_states)
        if (s->name() == name) return s->playing();
    return false;
}

void Animation::OnEnable() {
    if (!m_registered) {
        m_registered = true;
        AnimationSystem::Get().Add(this);
    }
    if (playAutomatically && clip) Play();
}

void Animation::OnDisable() {
    if (!m_registered) return;
    m_registered = false;
    if (Engine* e = Engine::TryCurrent())
        if (auto* sys = e->FindSystem<AnimationSystem>()) sys->Remove(this);
}

void Animation::Advance(float dt) {
    Transform* root = transform();
    std::vector<const AnimationEvent*> due;
    // Index loop: Play from an event may restart another clip of this list, never shrink it
    // (a clip added by an event is taken up in the next frame).
    const size_t count = m_states.size();
    for (size_t i = 0; i < count; ++i) {
        AnimationState& s = *m_states[i];
        if (!s.playing()) continue;
        due.clear();
        // A negative speed counts as 0, which holds the clip in place; 0.02 s at speed 1.5
        // advances it by 0.03 s.
        s.Advance(static_cast<double>(dt) * std::max(0.f, s.speed), due);
        if (!due.empty()) {
            std::shared_ptr<AnimationClip> clip = s.clip(); // outlives this player if an event destroys it
            Ref<Animation> self(this);
            const uint64_t generation = m_generation;
            const bool stopped = !SendClipEvents(gameObject(), *clip, due, m_unanswered, [&] {
                return self && isActiveAndEnabled() && m_generation == generation;
            });
            // The reference is tested first, because after an event destroyed this component no
            // member may be touched.
            if (!self || !isActiveAndEnabled()) return;
            if (stopped) continue; // an event played or stopped clips; their pose comes next frame
        }
        // A clip that ended in this very advance still gets here, so its last pose is written.
        s.Sample(root, 1);
    }
}

PEA_REGISTER(Animation) {
    t.Field("clip", &Animation::clip);
    t.Field("clips", &Animation::clips);
    t.Field("playAutomatically", &Animation::playAutomatically);
}

} // namespace pea
