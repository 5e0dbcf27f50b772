#pragma once
// A small course for navigation tests, built as collider triangles would be:
// platform A (top at y 0) with a wall across its middle, a ramp up to platform B
// (top at y 2), and island C beside A that no path reaches.
#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuilder.h"

#include <vector>

namespace pea::navtest {

inline void AddQuad(std::vector<Vector3>& t, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    t.insert(t.end(), {a, b, c, a, c, d});
}

/// An axis-aligned box from its lowest to its highest corner.
inline void AddBox(std::vector<Vector3>& t, Vector3 lo, Vector3 hi) {
    Vector3 p[8];
    for (int i = 0; i < 8; ++i) p[i] = Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    AddQuad(t, p[2], p[6], p[7], p[3]); // top
    AddQuad(t, p[0], p[1], p[5], p[4]); // bottom
    AddQuad(t, p[0], p[2], p[3], p[1]); // -z
    AddQuad(t, p[4], p[5], p[7], p[6]); // +z
    AddQuad(t, p[0], p[4], p[6], p[2]); // -x
    AddQuad(t, p[1], p[3], p[7], p[5]); // +x
}

// Where things are, for the tests' expectations.
inline constexpr float kAHalfWidth = 6;                      // A spans x in [-6, 6], z in [0, 10]
inline const Vector3 kWallLo{-3, 0, 4}, kWallHi{3, 1.5f, 5}; // the wall on A
inline constexpr float kBTop = 2;                            // B spans x in [-4, 4], z in [16, 26]
inline const Vector3 kIslandCentre{12, 0, 2};                // C spans x in [10, 14], z in [0, 4]

inline std::vector<Vector3> Course() {
    std::vector<Vector3> t;
    AddBox(t, {-kAHalfWidth, -1, 0}, {kAHalfWidth, 0, 10});
    AddBox(t, kWallLo, kWallHi);
    AddQuad(t, {-2, 0, 10}, {-2, kBTop, 16}, {2, kBTop, 16}, {2, 0, 10}); // ramp, about 18 degrees
    AddBox(t, {-4, kBTop - 1, 16}, {4, kBTop, 26});
    AddBox(t, {10, -1, 0}, {14, 0, 4});
    return t;
}

inline NavMeshBuildSettings CourseSettings() {
    NavMeshBuildSettings s;
    s.agentRadius = 0.4f;
    s.agentHeight = 1.8f;
    s.stepHeight = 0.3f;
    s.maxSlope = 40;
    s.tileSize = 32; // several tiles even on this small course, so paths cross tile edges
    return s;
}

} // namespace pea::navtest
