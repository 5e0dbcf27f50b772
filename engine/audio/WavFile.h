#pragma once
// RIFF WAVE decoding: integer PCM of 8, 16, 24 or 32 bits and float of 32 or 64
// bits (plain or "extensible" headers), mono or stereo, all turned into 16-bit.
#include "engine/audio/AudioStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pea {

struct WavFile {
    /// Decodes the bytes of a whole file. On failure returns false and says why in
    /// `error` (without the file name, which the caller adds).
    static bool Decode(const uint8_t* data, size_t size, PcmData& out, std::string& error);
};

} // namespace pea
