/*
 * Tracks where one clip stands in its playback, works out which events a time step crosses and
 * writes the pose to the transforms. The owner calls Advance to move the time and collect due
 * events, sends those, and then calls Sample, which looks up the target objects on first use after
 * a restart. Position within the pass and total elapsed time are kept apart, so a looping clip can
 * report how many passes it has made.
 */
#include "engine/anim/AnimationState.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace pea {

namespace {
// A tiny looping clip under a long frame would otherwise spin here; past this many
// passes in one advance the rest are skipped without their events.
constexpr int kMaxPassesPerAdvance = 64;
} // namespace

AnimationState::AnimationState(std::shared_ptr<AnimationClip> clip, std::string name)
    : m_clip(std::move(clip)), m_name(std::move(name)) {}

// Limits the time to the clip, so 5 on a 2 s clip becomes 2 and -1 becomes 0. The pass count is
// lost, and an event exactly at the new time does not fire, since the next step starts just after
// it.
void AnimationState::time(float seconds) {
    m_time = std::max(0.f, seconds);
    if (m_clip && m_clip->length > 0) m_time = std::min<double>(m_time, m_clip->length);
    m_elapsed = m_time;
    m_fresh = false;
}

// Counts whole passes: 5 s into a looping 2 s clip gives 2.5. A clip of length 0 has nothing to
// divide by, so it reports 0 until its first advance and 1 from then on.
float AnimationState::normalizedTime() const {
    if (!m_clip) return static_cast<float>(m_elapsed);
    if (m_clip->length <= 0) return m_fresh ? 0.f : 1.f;
    return static_cast<float>(m_elapsed / m_clip->length);
}

void AnimationState::Restart() {
    m_time = 0;
    m_elapsed = 0;
    // Marks that time 0 has not been covered yet, so the first step also takes in events at 0.
    m_fresh = true;
    m_playing = true;
    m_bound = false; // children added since the last start are found again
}

void AnimationState::Advance(double delta, std::vector<const AnimationEvent*>& due) {
    // A zero step returns before the fresh mark is cleared, so a paused start keeps its events at
    // 0. The negated test turns away NaN too.
    if (!m_playing || !(delta > 0)) return;
    m_elapsed += delta;
    if (!m_clip) return;
    const AnimationClip* clip = m_clip.get();
    const double length = clip->length;

    // Leaves out the start of the range and includes its end, so an event on the border of two
    // steps fires once. The pointers lead into the clip, which the caller must keep alive while
    // using them.
    auto collect = [&](double from, bool includeFrom, double to) {
        for (const AnimationEvent& e : clip->events)
            if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) due.push_back(&e);
    };
    double from = m_time;
    bool includeFrom = m_fresh;
    double to = m_time + delta;
    if (clip->loop && length > 0) {
        int passes = 0;
        // At 0.9 s in a 1 s clip, a step of 0.3 collects up to 1, wraps, then collects from 0 to
        // 0.2. The new pass includes its start, so events at both the end and 0 fire.
        while (to >= length) {
            if (passes < kMaxPassesPerAdvance) collect(from, includeFrom, length);
            to -= length;
            from = 0;
            includeFrom = true;
            if (++passes == kMaxPassesPerAdvance) to = std::fmod(to, length);
        }
        collect(from, includeFrom, to);
        m_time = to;
    } else {
        // Zero-length clips come here even when looping: they fire their events at 0 and stop at
        // once.
        const double end = std::min(to, length);
        collect(from, includeFrom, end);
        m_time = end;
        if (to >= length) m_playing = false;
    }
    m_fresh = false;
}

// Keeps the targets in step with the tracks by index, with an empty reference where the path is
// not found. One missing path is logged per state, and a restart does not log it again.
void AnimationState::Bind(Transform* root) {
    m_bound = true;
    m_targets.assign(m_clip->tracks.size(), Ref<Transform>());
    for (size_t i = 0; i < m_clip->tracks.size(); ++i) {
        const std::string& path = m_clip->tracks[i].path;
        Transform* t = path.empty() ? root : root->Find(path);
        if (t) {
            m_targets[i] = Ref<Transform>(t);
        } else if (!m_reported) {
            m_reported = true;
            Log::Error("Animation: clip \"{}\" on \"{}\" animates \"{}\", which \"{}\" does not have",
                       m_clip->name, root->gameObject()->name(), path, root->gameObject()->name());
        }
    }
}

void AnimationState::Sample(Transform* root, float weight) {
    if (!m_clip || !root || weight <= 0 || m_clip->tracks.empty()) return;
    if (!m_bound) Bind(root);
    const float t = static_cast<float>(m_time);
    // At full weight the pose is stored directly, which avoids the rounding of the blend.
    // Otherwise a value of 10 with a pose of 20 and weight 0.25 becomes 12.5.
    const bool exact = weight >= 1;
    for (size_t i = 0; i < m_clip->tracks.size(); ++i) {
        Transform* target = m_targets[i].get();
        // A missing target skips its own track, and the others still play.
        if (!target) continue;
        const ClipTrack& track = m_clip->tracks[i];
        auto apply = [&](Vector3 v) {
            for (int a = 0; a < 3; ++a)
                if (!track.axes[a].empty()) v[a] = track.axes[a].Evaluate(t);
            return v;
        };
        switch (track.property) {
        case ClipProperty::Position: {
            const Vector3 now = target->localPosition();
            const Vector3 pose = apply(now);
            target->localPosition(exact ? pose : now + (pose - now) * weight);
            break;
        }
        case ClipProperty::Scale: {
            const Vector3 now = target->localScale();
            const Vector3 pose = apply(now);
            target->localScale(exact ? pose : now + (pose - now) * weight);
            break;
        }
        case ClipProperty::Euler: {
            // Angles not animated come from the current rotation; when all three are
            // animated the decomposition is skipped so full turns (0 to 360) stay exact.
            const bool all = !track.axes[0].empty() && !track.axes[1].empty() && !track.axes[2].empty();
            const Quaternion pose = Euler(apply(all ? Vector3(0) : target->localEulerAngles()));
            target->localRotation(exact ? pose : Slerp(target->localRotation(), pose, weight));
            break;
        }
        }
    }
}

void SendClipEvent(GameObject* receiver, const AnimationClip& clip, const AnimationEvent& event,
                   std::vector<std::string>& reported) {
    // A result above 0 means some component took the call. Otherwise the function name is logged
    // once per list, so a looping clip does not repeat the error on each pass.
    if (receiver->SendMessage(event.function, event.argument) > 0) return;
    if (std::find(reported.begin(), reported.end(), event.function) != reported.end()) return;
    reported.push_back(event.function);
    Log::Error("Animation: clip \"{}\" calls \"{}\" at {} s, which no component of \"{}\" has", clip.name,
               event.function, event.time, receiver->name());
}

} // namespace pea
