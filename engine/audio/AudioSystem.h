#pragma once
// The audio module's per-frame work and the state of everything playing.
//
// The system, not the device, decides what plays: each voice (a source's clip,
// or one of its one-shots) has a position that advances by the frame's real
// (unscaled) time at the end of every frame, so sounds keep playing while the
// game is paused, a one-shot ends when its clip would end, and a looping clip
// wraps. The device (OpenAL, or the silent one) only makes that heard, so tests
// can ask what is playing and get the same answers as a player would hear.
//
// The device is chosen when the system is first used: silent for headless
// engines and when no output opens (one information line says so), OpenAL
// otherwise.
#include "engine/core/EngineSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pea {

class AudioClip;
class AudioDevice;
class AudioSource;

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    AudioDevice& device() { return *m_device; }
    /// Replaces the device (tests use an OpenAL loopback device); what plays carries on there.
    void UseDevice(std::unique_ptr<AudioDevice> device);

    /// The listener's volume over everything, 0..1 (values outside are clamped).
    float volume() const { return m_volume; }
    void volume(float v);

    /// One voice as it stands: what a source is playing right now.
    struct PlayingSound {
        const AudioSource* source = nullptr;
        std::shared_ptr<AudioClip> clip;
        bool oneShot = false;
        bool loop = false;
        /// Seconds into the clip.
        float time = 0;
        /// What reaches the ear, 0..1: source volume × one-shot scale × listener volume.
        float volume = 0;
        /// True when a device voice plays it (never on the silent device).
        bool onDevice = false;
    };
    /// Every voice, oldest first.
    std::vector<PlayingSound> Playing() const;

    // For AudioSource; game code calls the source.
    void Play(AudioSource& s);
    void PlayOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale);
    void Stop(const AudioSource& s);
    bool IsPlaying(const AudioSource& s) const;
    float Time(const AudioSource& s) const;

    /// Advances voices by the frame's unscaled time, ends finished one-shots,
    /// follows changes of the sources' loop, volume and clip, then lets the device refill.
    void EndFrame() override;

private:
    struct Voice {
        AudioSource* source = nullptr;
        std::shared_ptr<AudioClip> clip;
        bool oneShot = false;
        float volumeScale = 1;
        double time = 0;        // seconds into the clip
        int64_t startFrame = 0; // a voice does not advance in the frame it starts
        int deviceVoice = -1;
        bool deviceLoop = false;
        float deviceGain = 1;
        bool ended = false;
    };
    void Start(Voice v);
    void End(Voice& v);
    float Gain(const Voice& v) const;

    std::unique_ptr<AudioDevice> m_device;
    std::vector<Voice> m_voices;
    float m_volume = 1;
};

} // namespace pea
