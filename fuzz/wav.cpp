/*
 * Decodes each fuzz input as a WAV file from memory, without an engine.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pea::PcmData pcm;
    std::string error;
    pea::WavFile::Decode(data, size, pcm, error);
    return 0;
}
