// Ogg Vorbis clips: opened from memory, decoded whole when short (as a clip's samples
// are), and streamed as an audio device plays a long one: started part-way in, read a
// quarter of a second per buffer, looping back to the start at the end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/OggVorbisStream.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    std::string error;
    auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
    auto stream = OggVorbisStream::Open(bytes, error);
    if (!stream) return 0;
    if (double(stream->frames()) / stream->frequency() <= 8) {
        PcmData pcm;
        stream->ReadAll(pcm, error);
    }
    // Where the voice starts: a fraction of the clip taken from the last byte.
    const int64_t start = stream->frames() * (size ? data[size - 1] : 0) / 256;
    const int channels = stream->channels();
    const int64_t perBuffer = stream->frequency() / 4;
    std::vector<int16_t> buffer(size_t(perBuffer * channels));
    stream->Seek(start);
    bool ended = false;
    for (int i = 0; i < 12 && !ended; ++i)
        FillVoiceBuffer(*stream, buffer.data(), perBuffer, channels, true, ended);
    return 0;
}
