/*
 * Builds clips from memory, WAV or Ogg data and hands out readers for them. A WAV file is decoded
 * at load and goes through Create; an Ogg file has its header checked and keeps its compressed
 * bytes in one of two fields, chosen by length. Short clips decode on the first pcm() call, long
 * ones through each stream that OpenStream makes, and PcmStream reads the decoded samples.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/OggVorbisStream.h"
#include "engine/audio/WavFile.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pea {

namespace {

/// Reads a decoded clip's samples.
class PcmStream : public AudioStream {
public:
    explicit PcmStream(const AudioClip& clip) : m_clip(&clip) {}
    int64_t Read(int16_t* out, int64_t frames) override {
        // Near the end fewer frames come back than were asked for: at frame 8 of 10, a request for
        // 4 gives 2 and the next read gives 0.
        int64_t n = std::clamp<int64_t>(m_clip->samples() - m_pos, 0, frames);
        if (n == 0) return 0; // an empty clip has no sample buffer at all
        int ch = m_clip->channels();
        std::memcpy(out, m_clip->pcm().data() + m_pos * ch, size_t(n * ch) * sizeof(int16_t));
        m_pos += n;
        return n;
    }
    bool Seek(int64_t frame) override {
        if (frame < 0 || frame > m_clip->samples()) return false;
        m_pos = frame;
        return true;
    }

private:
    const AudioClip* m_clip;
    int64_t m_pos = 0;
};

std::shared_ptr<Resource> LoadClipResource(const std::string& file) { return AudioClip::LoadFile(file); }

} // namespace

PEA_RESOURCE_LOADER(AudioClip, (std::vector<std::string>{".ogg", ".wav"}), LoadClipResource);

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> pcm) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->m_channels = std::max(1, channels);
    c->m_frequency = frequency;
    // Only whole frames count: 7 stereo samples make 3 frames, and the resize drops the seventh
    // sample.
    c->m_frames = int64_t(pcm.size()) / c->m_channels;
    pcm.resize(size_t(c->m_frames * c->m_channels));
    c->m_pcm = std::move(pcm);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& filePath, float streamLongerThan) {
    std::string raw, readError;
    if (!InputFile::Read(filePath, raw, readError)) {
        Log::Error("AudioClip: {}: {}", filePath, readError);
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(raw.begin(), raw.end());
    raw = {};
    std::string name = std::filesystem::path(filePath).stem().string();
    std::string ext = std::filesystem::path(filePath).extension().string();
    // Lets .OGG match .ogg; the unsigned char keeps negative values away from std::tolower, which
    // does not accept them.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    std::string error;
    PcmData pcm;
    if (ext == ".wav") {
        if (!WavFile::Decode(bytes->data(), bytes->size(), pcm, error)) {
            Log::Error("AudioClip: {}: {}", filePath, error);
            return nullptr;
        }
        return Create(std::move(name), pcm.channels, pcm.frequency, std::move(pcm.samples));
    }
    if (ext != ".ogg") {
        Log::Error("AudioClip: {}: unknown file type (expected .wav or .ogg)", filePath);
        return nullptr;
    }
    auto stream = OggVorbisStream::Open(bytes, error);
    if (!stream) {
        Log::Error("AudioClip: {}: {}", filePath, error);
        return nullptr;
    }
    // Either way only the header has been read and checked: a long clip keeps its bytes to
    // decode while it plays, a short one to decode when its samples are first asked for (pcm()).
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->m_channels = stream->channels();
    c->m_frequency = stream->frequency();
    c->m_frames = stream->frames();
    // At 48000 Hz, 480000 frames last 10 seconds, over the default limit of 8, so the bytes go to
    // m_encoded; exactly 8 seconds still counts as short.
    const double seconds = double(stream->frames()) / stream->frequency();
    (seconds > streamLongerThan ? c->m_encoded : c->m_undecoded) = std::move(bytes);
    return c;
}

const std::vector<int16_t>& AudioClip::pcm() const {
    // Callers on other threads wait until the first decode finishes. A logged failure still uses
    // up the flag, so the decode is not tried again.
    std::call_once(m_decodeOnce, [this] {
        // Clips from Create already have their samples and streamed ones keep m_pcm empty, so
        // neither has anything to decode here.
        if (!m_undecoded) return;
        std::string error;
        PcmData decoded;
        auto stream = OggVorbisStream::Open(m_undecoded, error);
        if (!stream || !stream->ReadAll(decoded, error))
            Log::Error("AudioClip \"{}\": {}; it plays silent", name, error);
        // Exactly the length the header gave (and samples() reports), whatever the decoder made.
        decoded.samples.resize(size_t(m_frames * m_channels));
        m_pcm = std::move(decoded.samples);
        // The clip has no more use for the compressed bytes once the samples are in m_pcm.
        m_undecoded.reset();
    });
    return m_pcm;
}

std::unique_ptr<AudioStream> AudioClip::OpenStream() const {
    // A short Ogg clip may still be undecoded here; PcmStream calls pcm() on its first read that
    // has frames to copy.
    if (!m_encoded) return std::make_unique<PcmStream>(*this);
    std::string error;
    auto s = OggVorbisStream::Open(m_encoded, error);
    if (!s)
        Log::Error("AudioClip \"{}\": {}", name,
                   error); // it opened at load, so only memory trouble gets here
    return s;
}

} // namespace pea
