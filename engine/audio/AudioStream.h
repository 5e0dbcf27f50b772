#pragma once
// Sequential reading of a clip's samples, for voices that stream instead of
// holding the whole clip (long music). Not thread-safe; one reader per voice.
#include <cstdint>
#include <vector>

namespace pea {

/// Decoded samples: `channels` interleaved 16-bit samples per frame.
struct PcmData {
    /// Sample rates outside this range are refused: no real clip has one, and a
    /// damaged header would otherwise decide how much memory is asked for.
    static constexpr uint32_t kMinRate = 8000;
    static constexpr uint32_t kMaxRate = 192000;
    /// The most a clip may decode to in memory (10 minutes at the highest rate);
    /// longer clips stream.
    static constexpr int64_t kMaxDecodedFrames = int64_t(kMaxRate) * 600;

    int channels = 0;
    int frequency = 0;
    std::vector<int16_t> samples;
    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

class AudioStream {
public:
    virtual ~AudioStream() = default;
    /// Reads up to `frames` frames of interleaved 16-bit samples into `out`;
    /// returns how many were read (fewer at the end of the clip, 0 after it).
    virtual int64_t Read(int16_t* out, int64_t frames) = 0;
    /// Moves to `frame` (0 is the start); false if the clip cannot seek there.
    virtual bool Seek(int64_t frame) = 0;
};

/// Fills one voice buffer of `frames` frames (`channels` samples each) from `stream`, as
/// the audio device does: at the clip's end a looping voice goes on from the start in the
/// same buffer, so the join is sample-exact. Returns the frames read; sets `ended` once
/// nothing more will come.
inline int64_t FillVoiceBuffer(AudioStream& stream, int16_t* out, int64_t frames, int channels, bool loop,
                               bool& ended) {
    int64_t got = 0;
    bool justRewound = false;
    while (got < frames) {
        int64_t n = stream.Read(out + got * channels, frames - got);
        got += n;
        if (got == frames) break;
        if (!loop || (n == 0 && justRewound) || !stream.Seek(0)) {
            ended = true;
            break;
        }
        justRewound = true;
    }
    return got;
}

} // namespace pea
