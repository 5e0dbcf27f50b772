#pragma once
// Ogg Vorbis decoding from bytes in memory (libvorbisfile): a whole clip at
// load, or a stream that decodes music a little ahead of the voice playing it.
#include "engine/audio/AudioStream.h"

#include <memory>
#include <string>
#include <vector>

namespace pea {

class OggVorbisStream : public AudioStream {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
    /// Opens the bytes; null and `error` says why when they are no Ogg Vorbis
    /// stream or hold more than two channels.
    static std::unique_ptr<OggVorbisStream> Open(Bytes bytes, std::string& error);
    ~OggVorbisStream() override;

    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    /// Length in frames.
    int64_t frames() const { return m_frames; }

    int64_t Read(int16_t* out, int64_t frames) override;
    bool Seek(int64_t frame) override;
    /// Decodes everything from the current place; false and `error` on a damaged stream.
    bool ReadAll(PcmData& out, std::string& error);

private:
    OggVorbisStream() = default;
    struct File;
    std::unique_ptr<File> m_file;
    int m_channels = 0;
    int m_frequency = 0;
    int64_t m_frames = 0;
};

} // namespace pea
