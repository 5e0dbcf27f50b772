#pragma once
// The game's 19 sound effects, in the order and under the names the game's
// audio manager uses for them.
#include "Synth.h"

#include <vector>

namespace soundgen {

struct Effect {
    const char* name; // file name without extension
    Signal (*make)(); // mono, at kRate
    float peak;       // loudness relative to the others: the peak it is scaled to
    bool loops;       // plays looped: must join without a click, so no fades
};

const std::vector<Effect>& Effects();

} // namespace soundgen
