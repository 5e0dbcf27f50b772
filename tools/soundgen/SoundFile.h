#pragma once
// Writing the generated sounds: Ogg Vorbis for the game, WAV for listening
// and checking (sample for sample what the synthesis made).
#include "Synth.h"

#include <string>

namespace soundgen {

/// Encodes `channels` (1 or 2) of samples at kRate. `quality` is Vorbis VBR quality, -0.1..1.
/// The stream serial number is fixed, so the same sound gives the same file byte for byte.
bool WriteOgg(const std::string& path, const Stereo& s, int channels, float quality, std::string& error);
/// 16-bit PCM.
bool WriteWav(const std::string& path, const Stereo& s, int channels, std::string& error);

} // namespace soundgen
