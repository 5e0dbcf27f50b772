#pragma once
// The loadable level scenes; each enumerator's name is its scene's name.
#include "engine/core/Enum.h"

#include <string>

namespace pea {

enum class SceneName { 无 = 0, PeaMap = 1, RaceMap = 2, PeaMap2 = 3 };
PEA_ENUM(SceneName, 无, PeaMap, RaceMap, PeaMap2)

/// The scene asset of a level ("PeaMap", ...).
inline std::string SceneAssetName(SceneName s) { return EnumName(s); }

} // namespace pea
