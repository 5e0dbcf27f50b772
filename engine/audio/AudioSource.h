#pragma once
// AudioSource: plays a clip, and any number of one-shots over it, from its object.
//
// Calls take effect at once (isPlaying and the system's Playing list change in
// the same frame); positions advance at the end of each frame by unscaled time,
// so pausing the game does not pause its sounds. A disabled source, or one on an
// inactive object, is silent: disabling stops everything it plays and Play does
// nothing until it is enabled again. Every sound is heard flat (no 3D placement).
#include "engine/core/Component.h"

#include <memory>

namespace pea {

class AudioClip;

class AudioSource : public Component {
    PEA_COMPONENT(AudioSource, Component)

    AudioSource() = default;
    ~AudioSource() override;

    /// The clip Play plays. Giving the source another clip stops the one it plays
    /// (at the end of the frame, or at once for isPlaying).
    std::shared_ptr<AudioClip> clip;
    /// Play repeats the clip until stopped; read every frame, so turning it off lets
    /// the current pass finish. One-shots never loop.
    bool loop = false;
    /// Play the clip from its start every time the source becomes enabled and active.
    bool playOnEnable = true;
    /// 0..1, over the clip and the one-shots.
    float volume = 1;

    /// Plays `clip` from its start (restarting it if it plays); one-shots go on.
    void Play();
    /// Plays `oneShot` once over whatever the source plays, at `volumeScale` (0..1) of its volume.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    /// Stops the clip and every one-shot.
    void Stop();
    /// True while the clip or any one-shot plays.
    bool isPlaying() const;
    /// Seconds into the clip playing (0 when it does not play).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void ReportNoClip(const char* what);
    bool m_reportedNoClip = false;
};

} // namespace pea
