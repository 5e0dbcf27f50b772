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

namespace models {

void AddCandy(std::vector<Entry>& out);
void AddPlatforms(std::vector<Entry>& out);
void AddProps(std::vector<Entry>& out);
void AddTraps(std::vector<Entry>& out);
void AddMachines(std::vector<Entry>& out);
void AddDressing(std::vector<Entry>& out);

/// Moves the triangles of node's `from` primitive whose corners' normals are all within `degrees`
/// of `dir` into its `to` primitive (a tile's top out of its sides, say).
void MoveFacing(ModelDef& m, int node, int from, int to, vec3 dir, float degrees);

/// A white material whose colours come from the vertices (many small parts, one draw).
MaterialDef VertexPaint(const std::string& name = "Paint", float roughness = 0.55f);

/// A material that glows: unlit in its own colour.
MaterialDef Glow(const std::string& name, const char* hex);

} // namespace models

namespace models {

/// Outline (radius, height) of a cylinder from y 0 to h with edges rounded by e.
std::vector<vec2> RoundedCylinder(float r, float h, float e, int steps = 4);
/// Outline of a cone from radius r at y 0 to a rounded tip at y h.
std::vector<vec2> RoundedCone(float r, float h, float tip, int steps = 6);
/// Normals again from the triangles, after a shape was bent out of its own.
void RecomputeNormals(Primitive& p);
/// Pushes the vertices of a primitive in or out by noise, for rocks and bushes.
void Lumpy(Primitive& p, float amount, int seed);

} // namespace models
