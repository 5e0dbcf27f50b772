// Level dressing: trees, rocks, clouds, fences and bushes. No colliders implied. Courses set out
// dressing by the hundred and it is seen from afar, so it is low-poly: lumpy or puffy shapes hide
// their facets, and the normals are smoothed across the pieces.
#include "Catalogue.h"

#include <cmath>

namespace models {

namespace {

void RoundTree(ModelDef& m, float height, const char* leaf) {
    const int n = m.Node("Tree");
    Shaper t = m.Shape(n, m.Material(Paint("Trunk", "#C9A27E", 0.8f)));
    std::vector<vec2> trunk{{0, 0}, {0.22f, 0}, {0.16f, 0.15f}, {0.14f, height * 0.55f}, {0, height * 0.55f}};
    t.Lathe(trunk, 8);
    Primitive& crown = m.Prim(n, m.Material(Paint("Leaves", leaf, 0.8f)));
    Shaper c(crown);
    const float r = height * 0.3f;
    c.M = Place(vec3(0, height - r, 0));
    c.Ellipsoid(vec3(r), 16, 8);
    c.M = Place(vec3(r * 0.55f, height - r * 1.45f, r * 0.2f));
    c.Ellipsoid(vec3(r * 0.7f), 12, 8);
    c.M = Place(vec3(-r * 0.5f, height - r * 1.5f, -r * 0.25f));
    c.Ellipsoid(vec3(r * 0.66f), 12, 8);
    Lumpy(crown, r * 0.08f, 3);
    RecomputeNormals(crown);
}

void PineTree(ModelDef& m) {
    const int n = m.Node("Tree");
    Shaper t = m.Shape(n, m.Material(Paint("Trunk", "#C9A27E", 0.8f)));
    t.Lathe(RoundedCylinder(0.16f, 0.8f, 0.04f, 1), 8);
    Shaper c = m.Shape(n, m.Material(Paint("Leaves", "#7CCB9A", 0.8f)));
    for (int i = 0; i < 3; ++i) {
        c.M = Place(vec3(0, 0.6f + i * 0.75f, 0));
        c.Lathe(RoundedCone(1.0f - i * 0.25f, 1.3f - i * 0.2f, 0.12f, 2), 12);
    }
}

void Rock(ModelDef& m, vec3 size, int seed, const char* hex) {
    const int n = m.Node("Rock");
    Primitive& p = m.Prim(n, m.Material(Paint("Rock", hex, 0.9f)));
    Shaper s(p);
    s.M = Place(vec3(0, size.y * 0.42f, 0));
    s.RoundedBox(size, std::min({size.x, size.y, size.z}) * 0.42f, 3);
    Lumpy(p, std::min({size.x, size.y, size.z}) * 0.12f, seed);
    RecomputeNormals(p);
}

void Cloud(ModelDef& m) {
    const int n = m.Node("Cloud");
    // A little light of its own keeps the cloud's underside from going grey.
    MaterialDef paint = Paint("Cloud", "#FFFFFF", 0.9f);
    paint.emission = vec3(Hex("#9C9AB4"));
    Shaper s = m.Shape(n, m.Material(paint));
    const vec4 puffs[] = {{0, 0.6f, 0, 0.9f},           {1.0f, 0.45f, 0.1f, 0.7f},
                          {-1.0f, 0.4f, -0.1f, 0.65f},  {0.45f, 0.95f, -0.1f, 0.6f},
                          {-0.5f, 0.85f, 0.15f, 0.55f}, {1.7f, 0.3f, 0, 0.45f},
                          {-1.65f, 0.3f, 0, 0.42f}};
    for (const vec4& p : puffs) {
        s.M = Place(vec3(p));
        // As fine as ever: a cloud drifting past near the camera fills a third of the screen.
        s.Ellipsoid(vec3(p.w, p.w * 0.85f, p.w), 14, 8);
    }
}

// One 2 m section of picket fence; sections join end to end along X. A course is lined with
// hundreds of these, so each is a few flat prisms (104 triangles): at play distance the rounded
// edges they once had were below a pixel, and every triangle is paid for in every frame.
void Fence(ModelDef& m) {
    const int n = m.Node("Fence");
    Shaper s = m.Shape(n, m.Material(Paint("Wood", palette::kCream, 0.7f)));
    const std::vector<vec2> picket{{-0.08f, 0}, {0.08f, 0}, {0.08f, 0.9f}, {0, 0.98f}, {-0.08f, 0.9f}};
    for (int i = 0; i < 5; ++i) {
        const float x = -0.8f + 0.4f * i;
        s.M = Place(vec3(x, 0, 0));
        s.Extrude(picket, 0.07f);
    }
    for (float y : {0.3f, 0.65f}) {
        s.M = Place(vec3(0, y, -0.06f));
        s.RoundedBox(vec3(2.0f, 0.1f, 0.05f), 0, 0);
    }
}

void Bush(ModelDef& m, const char* hex, bool flowers) {
    const int n = m.Node("Bush");
    Primitive& p = m.Prim(n, m.Material(Paint("Leaves", hex, 0.85f)));
    Shaper s(p);
    const vec4 puffs[] = {{0, 0.45f, 0, 0.5f},
                          {0.45f, 0.32f, 0.1f, 0.38f},
                          {-0.45f, 0.32f, -0.05f, 0.4f},
                          {0.1f, 0.3f, 0.4f, 0.33f},
                          {-0.1f, 0.3f, -0.4f, 0.34f}};
    for (const vec4& q : puffs) {
        s.M = Place(vec3(q));
        s.Ellipsoid(vec3(q.w), 14, 8);
    }
    Lumpy(p, 0.04f, 9);
    RecomputeNormals(p);
    if (!flowers) return;
    Shaper f = m.Shape(n, m.Material(Paint("Flowers", "#FF9EC7", 0.6f)));
    const vec3 spots[] = {{0.2f, 0.9f, 0.25f},  {-0.3f, 0.75f, 0.3f},  {0.55f, 0.6f, 0.2f},
                          {-0.6f, 0.55f, 0.1f}, {0.05f, 0.62f, 0.62f}, {0.3f, 0.85f, -0.3f}};
    for (vec3 at : spots) {
        f.M = Place(at);
        f.Ellipsoid(vec3(0.08f), 6, 4);
    }
}

} // namespace

void AddDressing(std::vector<Entry>& out) {
    out.push_back({"Models/Dressing/Tree_Round", "Dressing", "round tree, 3 m",
                   [](ModelDef& m) { RoundTree(m, 3, "#8ED98F"); }});
    out.push_back({"Models/Dressing/Tree_Round_Pink", "Dressing", "blossom tree, 3 m",
                   [](ModelDef& m) { RoundTree(m, 3, "#FFB8D2"); }});
    out.push_back({"Models/Dressing/Tree_Pine", "Dressing", "pine tree, 3 m", PineTree});
    out.push_back({"Models/Dressing/Rock_Small", "Dressing", "small rock",
                   [](ModelDef& m) { Rock(m, vec3(0.9f, 0.6f, 0.8f), 11, "#C4C0D4"); }});
    out.push_back({"Models/Dressing/Rock_Large", "Dressing", "large rock",
                   [](ModelDef& m) { Rock(m, vec3(2.2f, 1.5f, 1.8f), 17, "#B4AFC6"); }});
    out.push_back(
        {"Models/Dressing/Cloud", "Dressing", "cloud, 4 m wide, for the sky around a course", Cloud});
    out.push_back({"Models/Dressing/Fence", "Dressing", "2 m picket fence section along X", Fence});
    out.push_back(
        {"Models/Dressing/Bush", "Dressing", "bush", [](ModelDef& m) { Bush(m, "#86D49A", false); }});
    out.push_back({"Models/Dressing/Bush_Flowers", "Dressing", "bush with pink flowers",
                   [](ModelDef& m) { Bush(m, "#7FCB94", true); }});
}

} // namespace models
