// The bean machines a floor switch drives: the mixer churns, the maker makes beans.
#include "Catalogue.h"

#include <cmath>

namespace models {

namespace {

// A mixing bowl 3 m across on a stand; the blades ("Blades", 1.3 m up) turn about Y.
void BeanMixer(ModelDef& m) {
    const int body = m.Node("Bowl");
    Shaper s = m.Shape(body, m.Material(Paint("Stand", "#B8BCD9", 0.4f)));
    s.Lathe(RoundedCylinder(0.9f, 0.3f, 0.1f, 2), 24);
    s.M = Place(vec3(0, 0.25f, 0));
    s.Lathe(RoundedCylinder(0.35f, 0.6f, 0.05f, 1), 16);
    // The bowl: outer wall, rim, inner wall and floor in one outline.
    Shaper b = m.Shape(body, m.Material(Paint("Bowl", palette::kMint, 0.35f)));
    std::vector<vec2> prof{{0, 0.8f}};
    AppendArc(prof, vec2(0.9f, 1.25f), 0.45f, -90, -10, 4);
    prof.push_back({1.5f, 1.9f});
    AppendArc(prof, vec2(1.42f, 1.95f), 0.09f, -30, 180, 4);
    prof.push_back({1.3f, 1.85f});
    AppendArc(prof, vec2(0.8f, 1.3f), 0.35f, -10, -90, 4);
    prof.push_back({0, 0.95f});
    b.M = Place(vec3(0), vec3(0, 0, 0));
    b.Lathe(prof, 32);
    // Dots around the outside.
    Shaper d = m.Shape(body, m.Material(Paint("Dots", palette::kCream, 0.4f)));
    for (int i = 0; i < 12; ++i) {
        float a = glm::radians(30.f * i);
        vec3 dir(std::sin(a), 0, std::cos(a));
        d.M = Place(dir * 1.3f + vec3(0, 1.55f, 0), vec3(-30, glm::degrees(a), 0));
        d.Ellipsoid(vec3(0.1f, 0.1f, 0.03f), 10, 4);
    }
    const int blades = m.Node("Blades", 0, vec3(0, 1.1f, 0));
    Shaper w = m.Shape(blades, m.Material(Paint("Blades", "#FF9EC7", 0.35f)));
    w.Lathe(RoundedCylinder(0.12f, 0.7f, 0.05f, 2), 12);
    for (int i = 0; i < 3; ++i) {
        w.M = Place(vec3(0, 0.25f, 0), vec3(0, 120.f * i, 0)) * Place(vec3(0, 0, 0.55f), vec3(25, 0, 0));
        w.RoundedBox(vec3(0.12f, 0.3f, 0.9f), 0.05f, 1);
    }
    w.M = Place(vec3(0, 0.7f, 0));
    w.Ellipsoid(vec3(0.16f), 10, 6);
}

// A bean maker: a rounded box machine with a funnel ("Hopper") on top, a chute
// at the front where beans come out, and a lamp ("Lamp") that can blink.
void BeanMaker(ModelDef& m) {
    const int body = m.Node("Body");
    Shaper s = m.Shape(body, m.Material(Paint("Body", palette::kPeach, 0.45f)));
    s.M = Place(vec3(0, 0.9f, 0));
    s.RoundedBox(vec3(1.8f, 1.6f, 1.6f), 0.28f, 3);
    Shaper t = m.Shape(body, m.Material(Paint("Trim", palette::kCream, 0.45f)));
    t.M = Place(vec3(0, 0.08f, 0));
    t.RoundedBox(vec3(2.0f, 0.16f, 1.8f), 0.07f, 1);
    // The chute: a short tube out of the front, tipped down.
    t.M = Place(vec3(0, 0.55f, 0.85f), vec3(110, 0, 0));
    std::vector<vec2> tube{{0.26f, -0.1f}, {0.26f, 0.45f}, {0.3f, 0.5f},
                           {0.3f, 0.6f},   {0.2f, 0.6f},   {0.2f, -0.1f}};
    t.Lathe(tube, 16);
    // Two gauges on the front.
    Shaper g = m.Shape(body, m.Material(Paint("Gauge", "#FFFFFF", 0.3f)));
    for (float side : {-1.f, 1.f}) {
        g.M = Place(vec3(side * 0.5f, 1.2f, 0.8f), vec3(90, 0, 0));
        g.Lathe(RoundedCylinder(0.17f, 0.06f, 0.03f, 2), 14);
    }
    Shaper needle = m.Shape(body, m.Material(Paint("Needle", palette::kInk, 0.5f)));
    for (float side : {-1.f, 1.f}) {
        needle.M = Place(vec3(side * 0.5f + 0.04f, 1.24f, 0.87f), vec3(0, 0, side * 35));
        needle.RoundedBox(vec3(0.025f, 0.14f, 0.02f), 0, 0);
    }
    const int hopper = m.Node("Hopper", 0, vec3(0, 1.7f, 0));
    Shaper h = m.Shape(hopper, m.Material(Paint("Hopper", palette::kBlue, 0.4f)));
    std::vector<vec2> funnel{{0.25f, 0},     {0.25f, 0.2f}, {0.7f, 0.65f}, {0.75f, 0.72f},
                             {0.68f, 0.74f}, {0.2f, 0.3f},  {0, 0.3f}};
    h.Lathe(funnel, 20);
    const int lamp = m.Node("Lamp", 0, vec3(0.6f, 1.75f, 0.45f));
    Shaper l = m.Shape(lamp, m.Material(Glow("Lamp", "#FFE27A")));
    l.Ellipsoid(vec3(0.13f), 10, 6);
}

} // namespace

void AddMachines(std::vector<Entry>& out) {
    out.push_back({"Models/Machines/BeanMixer", "Machines",
                   "bean mixer, bowl 3 m across; nodes Bowl and Blades (turn about Y)", BeanMixer});
    out.push_back(
        {"Models/Machines/BeanMaker", "Machines",
         "bean maker, 2 m wide; nodes Body, Hopper and Lamp; beans leave the chute at (0, 0.35, 1.2)",
         BeanMaker});
}

} // namespace models
