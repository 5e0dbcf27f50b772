#pragma once
// Animation: a clip player. It holds clips by name, plays one at a time and
// fires the playing clip's events on the components of its own object. Playback
// advances in AnimationSystem::Animate on scaled time.
#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace pea {

class Animation : public Component {
    PEA_COMPONENT(Animation, Component)

    Animation() = default;

    /// The default clip: Play() plays it, and so does enabling when playAutomatically is on.
    std::shared_ptr<AnimationClip> clip;
    /// Further clips, each known by its name; the default clip is always among them.
    std::vector<std::shared_ptr<AnimationClip>> clips;
    /// Plays the default clip each time the component is enabled on an active object.
    bool playAutomatically = true;

    /// Plays the default clip from its start; false (with an error line) when there is none.
    bool Play();
    /// Plays the named clip from its start and stops the others; false (with an error) for an unknown name.
    /// Playing a clip that is already playing starts it over. Its speed is kept.
    bool Play(const std::string& name);
    /// Stops every clip where it is (the pose stays).
    void Stop();
    void Stop(const std::string& name);
    /// True while some clip plays, including one paused by speed 0.
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;

    /// Per-clip playback (speed, time, length); null when there is no clip of that name.
    /// The pointer stays valid for the component's life.
    AnimationState* State(const std::string& name);
    AnimationState* operator[](const std::string& name) { return State(name); }
    /// Adds a clip under `name` (replacing a clip of that name).
    void AddClip(std::shared_ptr<AnimationClip> newClip, const std::string& name);
    int GetClipCount() const;

    void OnEnable() override;
    void OnDisable() override;

    /// One frame of `dt` scaled seconds; called by AnimationSystem.
    void Advance(float dt);

private:
    /// Builds the per-clip states from `clip` and `clips` on first use.
    void Prepare();

    std::vector<std::unique_ptr<AnimationState>> m_states;
    bool m_prepared = false;
    uint64_t m_generation = 0; // bumped by Play and Stop, so a stale clip's events stop firing
    std::vector<std::string> m_unanswered;
    bool m_registered = false;
};

} // namespace pea
