#pragma once
// Every model the tool builds: its resource path under Resources/, its family
// (one model sheet each) and the function that builds it.
#include "Gltf.h"

#include <functional>
#include <string>
#include <vector>

namespace models {

struct Entry {
    std::string path;   // "Models/Characters/Bean" (no extension)
    std::string family; // "Characters"
    std::string what;   // one line for the README
    std::function<void(ModelDef&)> build;
};

/// The shared pastel palette, so every family matches.
namespace palette {
inline const char* const kYellow = "#FFD45E";
inline const char* const kPink = "#FF9EC7";
inline const char* const kBlue = "#8CCBFF";
inline const char* const kMint = "#92E3B8";
inline const char* const kLilac = "#C6A8FF";
inline const char* const kPeach = "#FFB48A";
inline const char* const kCream = "#FFF3DC";
inline const char* const kInk = "#2E2A45";
} // namespace palette

void AddCharacters(std::vector<Entry>& out);

/// Common materials.
MaterialDef Paint(const std::string& name, const char* hex, float roughness = 0.6f);

/// The radius of a lathe outline at height y.
float RadiusAt(const std::vector<vec2>& profile, float y);

} // namespace models
