#pragma once
// The game's two music loops. Every note is mixed around the loop (what rings
// past the end sounds at the start) and the reverb runs over the loop twice,
// so the last sample leads into the first as any two neighbours do.
#include "Synth.h"

#include <vector>

namespace soundgen {

struct Music {
    const char* name; // file name without extension
    Stereo (*make)();
};

const std::vector<Music>& Songs();

} // namespace soundgen
