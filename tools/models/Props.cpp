// Props the player meets: doors, magic cubes, stone walls, balloons, the finish.
#include "Catalogue.h"

#include <cmath>

namespace models {

namespace {

// A teleport door: a rounded lilac arch on two pillars with a glowing portal.
void DoorArch(ModelDef& m) {
    const int frame = m.Material(Paint("Frame", palette::kLilac, 0.5f));
    const int trim = m.Material(Paint("Trim", palette::kCream, 0.5f));
    const int arch = m.Node("Arch");
    const float half = 1.5f, pillarH = 2.2f;
    Shaper f = m.Shape(arch, frame);
    for (float side : {-1.f, 1.f}) {
        f.M = Place(vec3(side * half, 0, 0));
        f.Lathe(RoundedCylinder(0.28f, pillarH, 0.08f, 2), 16);
    }
    f.M = Place(vec3(0, pillarH, 0));
    f.Torus(half, 0.28f, 0, 180, 24, 10);
    Shaper t = m.Shape(arch, trim);
    for (float side : {-1.f, 1.f}) {
        t.M = Place(vec3(side * half, 0, 0));
        t.Lathe(RoundedCylinder(0.4f, 0.3f, 0.1f, 2), 16);
        t.M = Place(vec3(side * half, pillarH - 0.1f, 0));
        t.Lathe(RoundedCylinder(0.36f, 0.2f, 0.08f, 2), 16);
    }
    t.M = Place(vec3(0, pillarH + half + 0.05f, 0.05f));
    t.Ellipsoid(vec3(0.3f, 0.3f, 0.3f), 12, 8);

    // The portal: a swirl of pinks and blues that glows; its own node, so a door can spin or hide it.
    MaterialDef glow = Glow("Portal", "#FFFFFF");
    glow.doubleSided = true;
    const int portal = m.Node("Portal", 0, vec3(0, pillarH * 0.5f + 0.35f, 0));
    Shaper p = m.Shape(portal, m.Material(glow));
    p.Grid(32, 8, [=](float u, float v) {
        float a = u * 2 * kPi;
        float rx = (half - 0.2f) * v, ry = (pillarH * 0.5f + half - 0.55f) * v;
        return vec3(std::cos(a) * rx, std::sin(a) * ry, 0);
    });
    auto& verts = m.Prim(portal, m.Material(glow)).vertices;
    for (auto& vx : verts) {
        float r =
            glm::length(vec2(vx.position.x / (half - 0.2f), vx.position.y / (pillarH * 0.5f + half - 0.55f)));
        float a = std::atan2(vx.position.y, vx.position.x);
        float swirl = 0.5f + 0.5f * std::sin(a * 3 + r * 9);
        vx.color = glm::mix(Hex("#B9E6FF"), Hex("#FFC4E6"), swirl * r);
        vx.color = glm::mix(vec4(1), vx.color, std::min(1.f, r * 1.4f));
    }
    // Clip the ellipse's bottom to the pillars' feet: squash everything below the centre a little.
    for (auto& vx : verts)
        if (vx.position.y < 0) vx.position.y *= 0.75f;
}

// A magic cube: a soft lilac cube with gold corners and a glowing star on each side.
void MagicCube(ModelDef& m) {
    const int n = m.Node("Cube", 0, vec3(0, 0.5f, 0));
    Shaper c = m.Shape(n, m.Material(Paint("Cube", "#B59CFF", 0.35f)));
    c.RoundedBox(vec3(0.9f), 0.16f, 2);
    Shaper g = m.Shape(n, m.Material(Paint("Gold", "#FFD45E", 0.25f)));
    for (int i = 0; i < 8; ++i) {
        vec3 corner((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
        g.M = Place(corner * 0.4f);
        g.Ellipsoid(vec3(0.1f), 8, 6);
    }
    Shaper s = m.Shape(n, m.Material(Glow("Star", "#FFF6B8")));
    std::vector<vec2> star;
    for (int i = 0; i < 10; ++i) {
        float a = glm::radians(90 + 36.f * i);
        star.push_back(vec2(std::cos(a), std::sin(a)) * ((i % 2) ? 0.11f : 0.26f));
    }
    const vec3 faces[6][2] = {{{0, 0, 1}, {0, 0, 0}},    {{0, 0, -1}, {0, 180, 0}}, {{1, 0, 0}, {0, 90, 0}},
                              {{-1, 0, 0}, {0, -90, 0}}, {{0, 1, 0}, {-90, 0, 0}},  {{0, -1, 0}, {90, 0, 0}}};
    for (auto& f : faces) {
        s.M = Place(f[0] * 0.455f, f[1]);
        s.Extrude(star, 0.03f);
    }
}

// A wall of rounded stones in staggered rows, 4 m wide, 2.4 m tall, 0.7 m thick.
void StoneWall(ModelDef& m) {
    const int n = m.Node("Wall");
    Primitive& p = m.Prim(n, m.Material(VertexPaint("Stone", 0.85f)));
    Shaper s(p);
    const char* greys[] = {"#C9C3D6", "#B8B2C8", "#D6D0E0", "#AFA9BF"};
    int k = 0;
    for (int row = 0; row < 4; ++row) {
        float y = 0.3f + row * 0.6f;
        float offset = (row % 2) ? 0.5f : 0.f;
        for (float x = -2 + offset; x < 2.01f; x += 1.f) {
            float w = 0.98f;
            float left = std::max(x - w * 0.5f, -2.f), right = std::min(x + w * 0.5f, 2.f);
            if (right - left < 0.3f) continue;
            s.color = Hex(greys[k++ % 4]);
            s.M = Place(vec3((left + right) * 0.5f, y, 0), vec3(0, 0, (k % 3 - 1) * 2.f));
            s.RoundedBox(vec3(right - left - 0.04f, 0.56f, 0.7f), 0.14f, 2);
        }
    }
    Lumpy(p, 0.05f, 5);
    RecomputeNormals(p);
}

// A party balloon on a curly string; the string's end is the origin.
void Balloon(ModelDef& m, const char* hex) {
    const int n = m.Node("Balloon");
    Shaper b = m.Shape(n, m.Material(Paint("Balloon", hex, 0.15f)));
    std::vector<vec2> prof;
    for (int i = 0; i <= 14; ++i) {
        float t = float(i) / 14;
        float a = t * kPi;
        // Teardrop: narrower toward the knot at the bottom.
        float r = 0.42f * std::sin(a) * (0.78f + 0.22f * t);
        prof.push_back({r, 0.75f + 0.85f * (0.5f - 0.5f * std::cos(a))});
    }
    prof.front().x = 0;
    prof.back().x = 0;
    b.Lathe(prof, 20);
    b.M = Place(vec3(0, 0.74f, 0));
    b.Lathe(RoundedCone(0.07f, 0.08f, 0.02f, 2), 8);
    Shaper s = m.Shape(n, m.Material(Paint("String", "#FFFFFF", 0.8f)));
    s.Tube([](float t) { return vec3(0.05f * std::sin(0.75f * t * 14), 0.75f * t, 0); },
           [](float) { return 0.012f; }, 4, 16);
    Shaper shine = m.Shape(n, m.Material(Glow("Shine", "#FFFFFF")));
    shine.M = Place(vec3(-0.17f, 1.35f, 0.3f), vec3(0, -25, 25));
    shine.Ellipsoid(vec3(0.05f, 0.1f, 0.03f), 8, 4);
}

// The finish: a rainbow arch over two striped posts, with a checkered banner.
void FinishArch(ModelDef& m) {
    const int n = m.Node("Finish");
    const float half = 3.5f, postH = 3.0f;
    Primitive& p = m.Prim(n, m.Material(VertexPaint("Paint", 0.5f)));
    Shaper s(p);
    const char* bands[] = {"#FF9EB5", "#FFC98B", "#FFE98A", "#A7E8A0", "#9CCBFF", "#C6A8FF"};
    for (int i = 0; i < 6; ++i) {
        s.color = Hex(bands[i]);
        s.M = Place(vec3(0, postH, 0));
        s.Torus(half + 0.5f - i * 0.2f, 0.12f, 0, 180, 24, 6);
    }
    for (float side : {-1.f, 1.f})
        for (int i = 0; i < 6; ++i) {
            s.color = Hex(i % 2 ? palette::kCream : "#FF9EB5");
            s.M = Place(vec3(side * (half - 0.05f), i * postH / 6, 0));
            s.Lathe(RoundedCylinder(0.32f, postH / 6, i == 0 ? 0.06f : 0.01f, i == 0 ? 2 : 1), 16);
        }
    // Banner across the top of the posts: black and white squares.
    for (int i = 0; i < 14; ++i)
        for (int j = 0; j < 2; ++j) {
            s.color = ((i + j) % 2) ? Hex(palette::kInk) : vec4(1);
            float x = -half + 0.25f + i * (2 * half - 0.5f) / 14;
            s.M = Place(vec3(x + (half - 0.25f) / 14, postH - 0.55f + j * 0.35f, 0.0f));
            s.RoundedBox(vec3((2 * half - 0.5f) / 14, 0.35f, 0.12f), 0, 0);
        }
}

// A pennant on a pole, 2.6 m tall.
void Flag(ModelDef& m, const char* hex) {
    const int n = m.Node("Flag");
    Shaper pole = m.Shape(n, m.Material(Paint("Pole", palette::kCream, 0.5f)));
    pole.Lathe(RoundedCylinder(0.05f, 2.5f, 0.02f, 1), 8);
    pole.M = Place(vec3(0, 2.55f, 0));
    pole.Ellipsoid(vec3(0.09f), 8, 6);
    pole.M = Place(vec3(0, 0, 0));
    pole.Lathe(RoundedCylinder(0.22f, 0.12f, 0.05f, 2), 16);
    MaterialDef cloth = Paint("Cloth", hex, 0.7f);
    cloth.doubleSided = true;
    Shaper c = m.Shape(n, m.Material(cloth));
    // A wavy triangle: the cloth ripples along its length (and is straight across it).
    c.Grid(12, 1, [](float u, float v) {
        float len = 1.1f * u;
        float h = 0.7f * (1 - u);
        return vec3(0.05f + len, 2.45f - 0.7f * 0.5f * (1 - u) * 0 - h * v, 0.08f * std::sin(u * 6));
    });
}

} // namespace

void AddProps(std::vector<Entry>& out) {
    out.push_back({"Models/Props/DoorArch", "Props",
                   "teleport door, 3 m wide; nodes Arch and Portal (glowing, spin or hide it)", DoorArch});
    out.push_back({"Models/Props/MagicCube", "Props", "magic cube, 0.9 m, stars on every side", MagicCube});
    out.push_back(
        {"Models/Props/StoneWall", "Props", "breakable stone wall, 4 m wide, 2.4 m tall", StoneWall});
    out.push_back({"Models/Props/Balloon", "Props", "exploding balloon, string's end at the origin",
                   [](ModelDef& m) { Balloon(m, "#FF8FB8"); }});
    out.push_back(
        {"Models/Props/Balloon_Blue", "Props", "balloon, blue", [](ModelDef& m) { Balloon(m, "#8CCBFF"); }});
    out.push_back({"Models/Props/FinishArch", "Props",
                   "finish line: rainbow arch with a checkered banner, 8 m wide", FinishArch});
    out.push_back(
        {"Models/Props/Flag", "Props", "pennant on a pole, pink", [](ModelDef& m) { Flag(m, "#FF8FB8"); }});
    out.push_back(
        {"Models/Props/Flag_Yellow", "Props", "pennant, yellow", [](ModelDef& m) { Flag(m, "#FFD45E"); }});
    out.push_back(
        {"Models/Props/Flag_Blue", "Props", "pennant, blue", [](ModelDef& m) { Flag(m, "#8CCBFF"); }});
}

} // namespace models
