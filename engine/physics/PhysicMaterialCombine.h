#pragma once
// How the friction or bounciness of two touching colliders make the pair's value.
#include "engine/core/Enum.h"

#include <algorithm>

namespace pea {

/// When the two sides ask for different rules, the later one in this list wins
/// (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };
PEA_ENUM(PhysicMaterialCombine, Average, Minimum, Multiply, Maximum)

inline float CombineMaterial(float a, PhysicMaterialCombine ruleA, float b, PhysicMaterialCombine ruleB) {
    switch (std::max(ruleA, ruleB)) {
    case PhysicMaterialCombine::Average: return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return 0.5f * (a + b);
}

} // namespace pea
