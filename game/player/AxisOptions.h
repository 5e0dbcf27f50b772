#pragma once
// Which axes a movement stick reports.
#include "engine/core/Enum.h"

#include <cstdint>

namespace pea {

enum class AxisOptions : int32_t { Both = 0, Horizontal = 1, Vertical = 2 };
PEA_ENUM(AxisOptions, Both, Horizontal, Vertical)

} // namespace pea
