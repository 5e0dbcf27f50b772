#pragma once
// The kinds of bean: what it looks like and what it does to the score.
#include "engine/core/Enum.h"

#include <cstdint>

namespace pea {

enum class PeaType : int32_t {
    /// Adds scoreNum; look "NewPeaLevel/SingleLevel_<scoreNum>".
    Single = 0,
    /// Adds scoreNum; look "NewPeaLevel/level_<scoreNum>".
    Double = 1,
    /// Adds a value drawn at creation from -5..5; look "NewPeaLevel/SingleLevel_Random".
    Random = 2,
    /// Sets the score to the full score; look "NewPeaLevel/SingleLevel_Infinity".
    Max = 3,
    /// Adds scoreNum and keeps the look given in the scene.
    Liquid = 4,
};
PEA_ENUM(PeaType, Single, Double, Random, Max, Liquid)

} // namespace pea
