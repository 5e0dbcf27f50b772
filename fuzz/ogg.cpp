// Ogg Vorbis clips: opened from memory, decoded whole when short, else read as
// a stream for a while and sought, as a playing voice would.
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
        return 0;
    }
    std::vector<int16_t> buffer(size_t(4096) * stream->channels());
    for (int i = 0; i < 16 && stream->Read(buffer.data(), 4096) > 0; ++i) {
    }
    stream->Seek(0);
    stream->Read(buffer.data(), 4096);
    return 0;
}
