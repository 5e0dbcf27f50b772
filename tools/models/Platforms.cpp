// Floor pieces: rounded tiles, a round tile, a conveyor belt and ramps. The
// walking surface's top is at y = 0 (a ramp's low end), so a placed tile's
// height is the height the player walks at.
#include "Catalogue.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace models {

namespace {

constexpr float kThick = 0.6f;
// Levels lay out hundreds of floor pieces, and every triangle is drawn again in the shadow pass, so
// the 0.16 m rounded edges take four segments a quarter turn (30, 15, 15 and 30 degrees): with
// their normals turning smoothly they read as round from play distance. The top paint runs onto
// the first 30 degrees of the edge (39 where two edges meet at a corner) and stops where the edge
// falls away: floors scaled up wide show that band wide, so it stays where it always was.
constexpr float kEdge = 0.16f;
constexpr int kEdgeSteps = 2;
constexpr float kFirstStep = 30;
constexpr float kTopWithin = 40;
const char* const kTop = "#8ED9A4";
const char* const kSide = "#FFE8C4";

struct Surfaces {
    int top, side;
};
Surfaces TileMaterials(ModelDef& m, int node) {
    Surfaces s{m.Material(Paint("Top", kTop, 0.75f)), m.Material(Paint("Side", kSide, 0.6f))};
    // The top part first, so a renderer's list reads [top, side].
    m.Prim(node, s.top);
    m.Prim(node, s.side);
    return s;
}

void Tile(ModelDef& m, float w, float d) {
    m.uvs = true;
    int n = m.Node("Tile");
    Surfaces mat = TileMaterials(m, n);
    Shaper s = m.Shape(n, mat.side);
    s.uvPerMetre = 0.5f;
    s.M = Place(vec3(0, -kThick * 0.5f, 0));
    s.RoundedBox(vec3(w, kThick, d), kEdge, kEdgeSteps, kFirstStep);
    MoveFacing(m, n, mat.side, mat.top, vec3(0, 1, 0), kTopWithin);
}

void RoundTile(ModelDef& m, float diameter) {
    m.uvs = true;
    int n = m.Node("Tile");
    Surfaces mat = TileMaterials(m, n);
    const float R = diameter * 0.5f, r = kEdge;
    std::vector<vec2> profile{{0, -kThick}};
    // The underside's edge in two segments, the top's in three (30 degrees each: its top paint
    // ends 30 degrees down, as a box's does).
    AppendArc(profile, vec2(R - r, -kThick + r), r, -90, 0, kEdgeSteps);
    AppendArc(profile, vec2(R - r, -r), r, 0, 90, 3);
    profile.push_back({0, 0});
    Shaper s = m.Shape(n, mat.side);
    // About 0.4 m a side around the rim: the outline stays round to a centimetre.
    s.Lathe(profile, diameter > 6 ? 48 : 32);
    MoveFacing(m, n, mat.side, mat.top, vec3(0, 1, 0), kTopWithin);
    // Planar texture coordinates on the top, 2 m per repeat.
    for (auto& v : m.Prim(n, mat.top).vertices) v.uv = vec2(v.position.x, v.position.z) * 0.5f;
}

void Belt(ModelDef& m, float w, float d) {
    m.uvs = true;
    int n = m.Node("Belt");
    MaterialDef beltPaint = Paint("Belt", "#FFFFFF", 0.5f);
    beltPaint.texture = "Textures/BeltStripes";
    const int belt = m.Material(beltPaint);
    const int side = m.Material(Paint("Side", kSide, 0.6f));
    m.Prim(n, belt);
    Shaper f = m.Shape(n, side);
    f.M = Place(vec3(0, -kThick * 0.5f - 0.05f, 0));
    f.RoundedBox(vec3(w + 0.4f, kThick, d + 0.2f), kEdge, kEdgeSteps, kFirstStep);
    // Rollers showing at both ends.
    for (float end : {-1.f, 1.f}) {
        f.M = Place(vec3(0, -0.08f, end * (d * 0.5f + 0.04f)), vec3(0, 0, 90));
        f.Lathe({{0, -w * 0.5f}, {0.14f, -w * 0.5f}, {0.14f, w * 0.5f}, {0, w * 0.5f}}, 12);
    }
    // The belt surface: texture v runs along +Z, 2 m per repeat, so scrolling the
    // material's offset in v runs the belt forward.
    Shaper b = m.Shape(n, belt);
    b.Grid(1, int(d * 2), [=](float u, float v) { return vec3((0.5f - u) * w, 0.0f, (v - 0.5f) * d); });
    for (auto& v : m.Prim(n, belt).vertices) v.uv = vec2(0.5f - v.position.x / w, v.position.z * 0.5f);
}

// A solid wedge rising toward +Z from y 0 to `rise` over `d` metres, `kThick` deep at its low end.
void Ramp(ModelDef& m, float w, float d, float rise) {
    m.uvs = true;
    int n = m.Node("Ramp");
    Surfaces mat = TileMaterials(m, n);
    Primitive block;
    Shaper s(block);
    s.uvPerMetre = 0.5f;
    const float h = rise + kThick;
    s.M = Place(vec3(0, h * 0.5f - kThick, 0));
    s.RoundedBox(vec3(w, h, d), kEdge, kEdgeSteps, kFirstStep);
    // Squash each column so its top follows the slope and its bottom stays flat.
    for (auto& v : block.vertices) {
        float top = rise * (v.position.z / d + 0.5f);
        float k = (top + kThick) / h;
        v.position.y = -kThick + (v.position.y + kThick) * k;
    }
    RecomputeNormals(block);
    Primitive& side = m.Prim(n, mat.side);
    side.vertices = block.vertices;
    side.indices = block.indices;
    vec3 up = glm::normalize(vec3(0, 1, -rise / d));
    MoveFacing(m, n, mat.side, mat.top, up, kTopWithin);
}

// A length or angle for names and notes: two decimals at most, no trailing zeros.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    std::string t = buf;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

} // namespace

void AddPlatforms(std::vector<Entry>& out) {
    const vec2 sizes[] = {{2, 2}, {4, 4}, {6, 6}, {4, 8}, {2, 8}};
    for (vec2 s : sizes) {
        std::string name = "Tile_" + Num(s.x) + "x" + Num(s.y);
        out.push_back({"Models/Platforms/" + name, "Platforms",
                       "rounded tile, top at y 0, " + Num(kThick) +
                           " m thick; parts: top, side. Collider: BoxCollider center [0, -" +
                           Num(kThick / 2) + ", 0], size [" + Num(s.x) + ", " + Num(kThick) + ", " +
                           Num(s.y) + "]",
                       [s](ModelDef& m) { Tile(m, s.x, s.y); }});
    }
    for (float d : {4.f, 8.f})
        out.push_back({"Models/Platforms/Tile_Round_" + Num(d), "Platforms",
                       "round tile " + Num(d) + " m across, top at y 0; parts: top, side",
                       [d](ModelDef& m) { RoundTile(m, d); }});
    out.push_back({"Models/Platforms/Belt_2x6", "Platforms",
                   "conveyor belt running along +Z; scroll part 0's mainTextureOffset.y (Materials/Belt)",
                   [](ModelDef& m) { Belt(m, 2, 6); }});
    const vec3 ramps[] = {{4, 4, 1}, {4, 4, 2}, {2, 4, 1}, {4, 8, 2}};
    for (vec3 r : ramps) {
        std::string name = "Ramp_" + Num(r.x) + "x" + Num(r.y) + "_up" + Num(r.z);
        out.push_back({"Models/Platforms/" + name, "Platforms",
                       "solid ramp rising toward +Z from y 0 to " + Num(r.z) +
                           " m; parts: top, side. Collider: a child at [0, " + Num(r.z / 2) +
                           ", 0], euler [-" + Num(glm::degrees(std::atan2(r.z, r.y))) +
                           ", 0, 0], BoxCollider center [0, -0.2, 0], size [" + Num(r.x) + ", 0.4, " +
                           Num(std::sqrt(r.y * r.y + r.z * r.z)) + "]",
                       [r](ModelDef& m) { Ramp(m, r.x, r.y, r.z); }});
    }
}

} // namespace models
