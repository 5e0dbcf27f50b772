#pragma once
// Small clips made in code for the audio tests.
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <memory>
#include <string>

namespace pea::test {

/// A mono sine of `hz` lasting `seconds`, at `rate` Hz, amplitude 0.5.
inline std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, float hz = 440,
                                       int rate = 8000) {
    std::vector<int16_t> pcm(size_t(seconds * rate));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(16383 * std::sin(6.283185307 * hz * double(i) / rate));
    return AudioClip::Create(name, 1, rate, std::move(pcm));
}

} // namespace pea::test
