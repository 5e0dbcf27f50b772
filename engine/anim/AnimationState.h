#pragma once
// AnimationState: one clip playing on one object: its time and speed, the
// transforms its tracks drive, and which events of the current pass have fired.
// The clip player (Animation) hands these out per clip; the Animator keeps one
// per state of its controller. Both advance them in AnimationSystem::Animate.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace pea {

class GameObject;
class Transform;

class AnimationState {
public:
    AnimationState(std::shared_ptr<AnimationClip> clip, std::string name);

    /// The clip's name in a clip player, the state's name in an animator.
    const std::string& name() const { return m_name; }
    const std::shared_ptr<AnimationClip>& clip() const { return m_clip; }

    /// Playback rate of this clip: 1 is normal, 0 pauses it where it is (no time passes,
    /// no events fire, the pose holds). Negative rates count as 0.
    float speed = 1;

    /// Seconds into the current pass. Setting it moves the clip there without firing
    /// the events passed over.
    float time() const { return static_cast<float>(m_time); }
    void time(float seconds);
    /// Seconds of one pass; 0 without a clip.
    float length() const { return m_clip ? m_clip->length : 0.f; }
    /// Passes played since the start: 0.5 is halfway through the first, 2.25 a quarter
    /// into the third. Without a clip a pass counts as one second.
    float normalizedTime() const;
    /// True from the start until Stop, or until a clip that does not loop reaches its end.
    bool playing() const { return m_playing; }

    // Driven by the owning component.
    /// Back to time 0, playing; events at time 0 fire on the next advance.
    void Restart();
    void Stop() { m_playing = false; }

    /// Moves clip time on by `delta` seconds (owner speeds already applied) and appends the
    /// events crossed to `due`: each once per pass, in time order, however many a long frame
    /// jumps over. A clip that does not loop stops on its last frame. The events belong to the
    /// clip; the caller keeps clip() alive while it fires them.
    void Advance(double delta, std::vector<const AnimationEvent*>& due);

    /// Writes the pose at the current time onto `root` and the descendants the tracks name,
    /// mixed with what they hold by `weight` (1: exactly the pose).
    void Sample(Transform* root, float weight);

private:
    void Bind(Transform* root);

    std::shared_ptr<AnimationClip> m_clip;
    std::string m_name;
    double m_time = 0;    // within the current pass, seconds
    double m_elapsed = 0; // since the start, all passes, seconds
    bool m_fresh = true;  // events at exactly m_time have not fired yet
    bool m_playing = false;
    bool m_bound = false;
    bool m_reported = false;               // missing paths are reported once per state
    std::vector<Ref<Transform>> m_targets; // per track; empty where the path was not found
};

/// Calls each event's operation on every component of `receiver` that registered it, in
/// order, while `stillCurrent()` holds after each call (the owner may be destroyed, disabled
/// or set to play something else by an event). An operation no component takes is reported
/// once per owner; `reported` remembers which. False when it stopped early.
template <class StillCurrent>
bool SendClipEvents(GameObject* receiver, const AnimationClip& clip,
                    const std::vector<const AnimationEvent*>& due, std::vector<std::string>& reported,
                    StillCurrent stillCurrent);
void SendClipEvent(GameObject* receiver, const AnimationClip& clip, const AnimationEvent& event,
                   std::vector<std::string>& reported);

template <class StillCurrent>
bool SendClipEvents(GameObject* receiver, const AnimationClip& clip,
                    const std::vector<const AnimationEvent*>& due, std::vector<std::string>& reported,
                    StillCurrent stillCurrent) {
    for (const AnimationEvent* e : due) {
        SendClipEvent(receiver, clip, *e, reported);
        if (!stillCurrent()) return false;
    }
    return true;
}

} // namespace pea
