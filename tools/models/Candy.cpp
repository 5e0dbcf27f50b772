// Candy beans, one look per kind: what the player collects.
#include "Catalogue.h"

#include <algorithm>
#include <cmath>

namespace models {

namespace {

// A jelly bean 0.5 m long, lying along X, centred on the origin: a bent capsule. A level scatters
// hundreds of beans (each drawn again into the shadow map), so a bean is 12 x 10 quads: its rings
// are spaced evenly in angle rather than in length, closer at the round ends where the outline
// turns, and the smooth normals do the rest. `t0`..`t1` (-1..1 along the bean) builds one stretch
// of it, for a bean painted in bands.
void JellyBean(Shaper& s, float length, float radius, float bend, int around = 12, int along = 10,
               float t0 = -1, float t1 = 1) {
    const float a0 = std::asin(t0), a1 = std::asin(t1);
    s.Grid(around, along, [=](float u, float v) {
        // v runs along the bean, u around it.
        float t = std::sin(a0 + (a1 - a0) * v);
        float x = t * length * 0.5f;
        float r =
            radius * std::pow(std::max(1 - std::fabs(t * t * t), 0.f), 0.5f) * (0.94f + 0.08f * (1 - t * t));
        float th = u * 2 * kPi;
        // The centre line bows: the bean's kidney shape.
        float bow = bend * (1 - t * t);
        return vec3(x, std::cos(th) * r + bow, std::sin(th) * r);
    });
}

void Shine(ModelDef& m, int node, vec3 at, float size) {
    Shaper s = m.Shape(node, m.Material(Glow("Shine", "#FFFFFF")));
    s.M = Place(at, vec3(0, 0, -20));
    s.Ellipsoid(vec3(size * 1.6f, size * 0.7f, size * 0.5f), 6, 4);
}

void Single(ModelDef& m, const char* hex) {
    int n = m.Node("Pea");
    Shaper s = m.Shape(n, m.Material(Paint("Candy", hex, 0.2f)));
    JellyBean(s, 0.56f, 0.15f, -0.07f);
    Shine(m, n, vec3(-0.08f, 0.08f, 0.1f), 0.04f);
}

void Double(ModelDef& m) {
    int n = m.Node("Pea");
    Shaper s = m.Shape(n, m.Material(Paint("Candy", palette::kBlue, 0.2f)));
    s.M = Place(vec3(0, 0.09f, -0.05f), vec3(0, 0, 12));
    JellyBean(s, 0.46f, 0.14f, -0.04f);
    Shaper s2 = m.Shape(n, m.Material(Paint("Candy2", palette::kMint, 0.2f)));
    s2.M = Place(vec3(0.04f, -0.1f, 0.07f), vec3(0, 25, -10));
    JellyBean(s2, 0.46f, 0.14f, -0.04f);
    Shine(m, n, vec3(-0.07f, 0.17f, 0.05f), 0.035f);
}

// Stripes of every kind's colour: you never know which it will be.
void Random(ModelDef& m) {
    int n = m.Node("Pea");
    Shaper s = m.Shape(n, m.Material(VertexPaint("Candy", 0.2f)));
    const char* stripes[] = {palette::kPink, palette::kYellow, palette::kMint, palette::kBlue,
                             palette::kLilac};
    // The usual bean built band by band, each stretch in its own colour, so the stripes' edges stay
    // sharp however few the rings.
    for (int band = 0; band < 5; ++band) {
        s.color = Hex(stripes[band]);
        JellyBean(s, 0.56f, 0.15f, -0.07f, 12, 3, -1 + 0.4f * band, -1 + 0.4f * (band + 1));
    }
    Shine(m, n, vec3(-0.08f, 0.08f, 0.11f), 0.04f);
}

// Gold with little wings: jump as often as you like.
void InfinityJump(ModelDef& m) {
    int n = m.Node("Pea");
    Shaper s = m.Shape(n, m.Material(Paint("Candy", "#FFCF3F", 0.15f)));
    JellyBean(s, 0.5f, 0.16f, -0.05f);
    Shaper w = m.Shape(n, m.Material(Paint("Wings", "#FFFFFF", 0.5f)));
    // Three feathers a side, fanned up and out so they show from the front.
    for (float side : {-1.f, 1.f})
        for (int f = 0; f < 3; ++f) {
            float tilt = side * -(30 + 22 * f);
            vec3 base(side * (0.08f + 0.03f * f), 0.12f - 0.015f * f, -0.02f * f);
            vec3 dir(-std::sin(glm::radians(tilt)), std::cos(glm::radians(tilt)), 0);
            w.M = Place(base + dir * 0.11f, vec3(0, 0, tilt));
            w.Ellipsoid(vec3(0.045f, 0.13f - 0.025f * f, 0.025f), 8, 6);
        }
    // The infinity mark on its side.
    Shaper g = m.Shape(n, m.Material(Paint("Mark", "#FF8A3D", 0.4f)));
    for (float side : {-1.f, 1.f}) {
        g.M = Place(vec3(side * 0.055f, 0.0f, 0.165f));
        g.Torus(0.045f, 0.014f, 0, 360, 12, 4);
    }
    Shine(m, n, vec3(-0.12f, 0.09f, 0.1f), 0.035f);
}

// The big one: a fat cherry-red bean with a star on top.
void Max(ModelDef& m) {
    int n = m.Node("Pea");
    Shaper s = m.Shape(n, m.Material(Paint("Candy", "#FF6F7D", 0.2f)));
    JellyBean(s, 0.8f, 0.26f, -0.08f);
    Shaper st = m.Shape(n, m.Material(Paint("Star", "#FFD45E", 0.3f)));
    std::vector<vec2> star;
    for (int i = 0; i < 10; ++i) {
        float a = glm::radians(90 + 36.f * i);
        float r = (i % 2 == 0) ? 0.16f : 0.07f;
        star.push_back(vec2(std::cos(a), std::sin(a)) * r);
    }
    st.M = Place(vec3(0, 0.36f, 0));
    st.Extrude(star, 0.07f);
    Shine(m, n, vec3(-0.15f, 0.13f, 0.16f), 0.06f);
}

} // namespace

void AddCandy(std::vector<Entry>& out) {
    out.push_back({"Models/Candy/Pea_Single", "Candy", "single bean (one point): pink jelly bean, centred",
                   [](ModelDef& m) { Single(m, palette::kPink); }});
    out.push_back(
        {"Models/Candy/Pea_Double", "Candy", "double bean: two jelly beans stuck together, centred", Double});
    out.push_back(
        {"Models/Candy/Pea_Random", "Candy", "random bean: striped in every kind's colour, centred", Random});
    out.push_back({"Models/Candy/Pea_InfinityJump", "Candy", "infinite-jump bean: gold, winged, centred",
                   InfinityJump});
    out.push_back({"Models/Candy/Pea_Max", "Candy", "max bean: big red bean with a star, centred", Max});
}

} // namespace models
