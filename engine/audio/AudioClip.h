#pragma once
// AudioClip: a sound loaded from a WAV or Ogg Vorbis file, as a resource
// ("Sound/点击音效" finds assets/Resources/Sound/点击音效.ogg or .wav).
//
// Short clips are decoded once into 16-bit samples, short Ogg clips the first
// time their samples are asked for (a sound that never plays in a session costs
// only its compressed bytes). Long Ogg clips (music) keep only their compressed
// bytes and are decoded while they play, one stream per voice, so a minute of
// music does not cost ten megabytes.
#include "engine/audio/AudioStream.h"
#include "engine/scene/Resources.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pea {

class AudioClip : public Resource {
public:
    /// Ogg clips longer than this (seconds) stream instead of being decoded whole.
    static constexpr float kStreamLongerThan = 8.f;

    /// A clip made in memory: `pcm` holds `channels` interleaved 16-bit samples per frame.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> pcm);
    /// Reads a .wav or .ogg file; null with an error line naming the file on failure.
    /// Ogg clips longer than `streamLongerThan` seconds stream.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& filePath,
                                               float streamLongerThan = kStreamLongerThan);

    /// The file name without folder and extension, or the name given to Create.
    std::string name;

    int channels() const { return m_channels; }
    /// Sample rate in Hz.
    int frequency() const { return m_frequency; }
    /// Length in frames (samples per channel).
    int64_t samples() const { return m_frames; }
    /// Length in seconds.
    float length() const { return m_frequency > 0 ? float(double(m_frames) / m_frequency) : 0.f; }
    /// True when the clip is decoded while it plays; pcm() is then empty.
    bool streamed() const { return m_encoded != nullptr; }
    /// The decoded samples, interleaved (empty for streamed clips); a short Ogg clip is
    /// decoded on the first call. Exactly samples() frames.
    const std::vector<int16_t>& pcm() const;
    /// A reader from the start of the clip, streamed or not; the clip must outlive it.
    /// Null (with an error line) only if a streamed clip's bytes no longer decode.
    std::unique_ptr<AudioStream> OpenStream() const;

private:
    int m_channels = 1;
    int m_frequency = 44100;
    int64_t m_frames = 0;
    mutable std::vector<int16_t> m_pcm;
    // Ogg bytes of a short clip not decoded yet; the flag guards the one decode.
    mutable std::shared_ptr<const std::vector<uint8_t>> m_undecoded;
    mutable std::once_flag m_decodeOnce;
    std::shared_ptr<const std::vector<uint8_t>> m_encoded; // Ogg bytes of a streamed clip
};

} // namespace pea
