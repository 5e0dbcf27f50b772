// Traps and their parts. Parts that move on their own are nodes of their own
// (a cannon's barrel, a catapult's arm, a switch's button, a jump bed's pad),
// named in the README, for ModelHierarchy.
#include "Catalogue.h"

#include <cmath>

namespace models {

namespace {

std::vector<vec2> Star(float outer, float inner, int points = 5) {
    std::vector<vec2> s;
    for (int i = 0; i < points * 2; ++i) {
        float a = glm::radians(90 + 180.f / points * i);
        s.push_back(vec2(std::cos(a), std::sin(a)) * ((i % 2) ? inner : outer));
    }
    return s;
}

// A homing rocket, 1.6 m long, nose toward +Z, centred.
void Rocket(ModelDef& m) {
    const int n = m.Node("Rocket");
    Shaper body = m.Shape(n, m.Material(Paint("Body", palette::kCream, 0.35f)));
    // Built along Y, then laid along +Z.
    const mat4 lay = Place(vec3(0), vec3(90, 0, 0));
    std::vector<vec2> prof{{0, -0.7f}};
    AppendArc(prof, vec2(0.14f, -0.62f), 0.08f, -90, 0, 2);
    for (int i = 0; i <= 6; ++i) {
        float t = float(i) / 6;
        prof.push_back({0.22f + 0.04f * std::sin(t * kPi), -0.55f + 0.8f * t});
    }
    body.M = lay;
    body.Lathe(prof, 16);
    Shaper nose = m.Shape(n, m.Material(Paint("Nose", "#FF7A8A", 0.35f)));
    nose.M = lay * Place(vec3(0, 0.25f, 0));
    nose.Lathe(RoundedCone(0.225f, 0.55f, 0.06f, 3), 16);
    // Four fins and a stripe.
    for (int i = 0; i < 4; ++i) {
        nose.M = lay * Place(vec3(0, -0.5f, 0), vec3(0, 45 + 90.f * i, 0)) * Place(vec3(0.26f, 0, 0));
        nose.Extrude({{-0.05f, -0.18f}, {0.22f, -0.22f}, {0.06f, 0.22f}, {-0.05f, 0.26f}}, 0.05f);
    }
    nose.M = lay * Place(vec3(0, -0.1f, 0));
    nose.Lathe(RoundedCylinder(0.255f, 0.08f, 0.02f, 1), 16);
    // A round window near the nose.
    Shaper w = m.Shape(n, m.Material(Paint("Window", "#9ED8FF", 0.1f)));
    w.M = lay * Place(vec3(0, 0.12f, 0.235f), vec3(90, 0, 0));
    w.Lathe(RoundedCylinder(0.085f, 0.03f, 0.012f, 1), 12);
    // The nozzle glows where the flame comes out.
    Shaper f = m.Shape(n, m.Material(Glow("Flame", "#FFB347")));
    f.M = lay * Place(vec3(0, -0.78f, 0));
    f.Lathe(RoundedCylinder(0.1f, 0.08f, 0.03f, 1), 10);
}

// A cannon: wheeled carriage ("Base") and a barrel ("Barrel") pivoting at 0.75 m, aiming along +Z.
void Cannon(ModelDef& m) {
    const int wood = m.Material(Paint("Wood", palette::kPeach, 0.7f));
    const int metal = m.Material(Paint("Metal", "#6A6F9A", 0.35f));
    const int gold = m.Material(Paint("Trim", "#FFD45E", 0.3f));
    const int base = m.Node("Base");
    Shaper c = m.Shape(base, wood);
    c.M = Place(vec3(0, 0.45f, 0));
    c.RoundedBox(vec3(0.7f, 0.5f, 1.2f), 0.12f, 2);
    for (float side : {-1.f, 1.f})
        for (float end : {-1.f, 1.f}) {
            c.M = Place(vec3(side * 0.42f, 0.3f, end * 0.38f), vec3(0, 0, 90));
            c.Lathe(RoundedCylinder(0.3f, 0.12f, 0.05f, 2), 14);
            Shaper hub = m.Shape(base, gold);
            hub.M = Place(vec3(side * 0.5f, 0.3f, end * 0.38f), vec3(0, 0, 90));
            hub.Ellipsoid(vec3(0.09f), 8, 4);
        }
    const int barrel = m.Node("Barrel", 0, vec3(0, 0.85f, 0));
    Shaper b = m.Shape(barrel, metal);
    std::vector<vec2> prof{{0, -0.55f}};
    AppendArc(prof, vec2(0.1f, -0.5f), 0.2f, -150, -30, 3);
    prof.push_back({0.28f, -0.35f});
    prof.push_back({0.24f, 0.75f});
    prof.push_back({0.3f, 0.8f});
    prof.push_back({0.3f, 0.95f});
    prof.push_back({0.17f, 0.95f});
    prof.push_back({0.17f, 0.6f});
    prof.push_back({0, 0.6f});
    b.M = Place(vec3(0), vec3(90, 0, 0));
    b.Lathe(prof, 20);
    Shaper band = m.Shape(barrel, gold);
    for (float y : {-0.2f, 0.35f}) {
        band.M = Place(vec3(0), vec3(90, 0, 0)) * Place(vec3(0, y, 0));
        band.Lathe(RoundedCylinder(0.285f, 0.07f, 0.02f, 1), 20);
    }
}

// A cannon's shell: a round dark-lilac ball with a light band, 0.5 m, centred.
void Shell(ModelDef& m) {
    const int n = m.Node("Shell");
    Shaper s = m.Shape(n, m.Material(Paint("Shell", "#5D5F8C", 0.3f)));
    s.Ellipsoid(vec3(0.25f), 20, 12);
    Shaper b = m.Shape(n, m.Material(Paint("Band", palette::kPink, 0.4f)));
    b.M = Place(vec3(0), vec3(90, 0, 0));
    b.Torus(0.245f, 0.025f, 0, 360, 24, 6);
}

// A swelling ball: a bright polka-dot ball 1 m across, centred (scale it to swell).
void SwellingBall(ModelDef& m) {
    const int n = m.Node("Ball");
    Shaper s = m.Shape(n, m.Material(Paint("Ball", "#FF8FB8", 0.25f)));
    s.Ellipsoid(vec3(0.5f), 28, 16);
    Shaper d = m.Shape(n, m.Material(Paint("Dots", "#FFF3DC", 0.3f)));
    // Dots spread over the sphere on a golden-angle spiral.
    for (int i = 0; i < 22; ++i) {
        float y = 1 - 2 * (i + 0.5f) / 22;
        float r = std::sqrt(1 - y * y), a = i * 2.39996f;
        vec3 dir(std::cos(a) * r, y, std::sin(a) * r);
        float yaw = glm::degrees(std::atan2(dir.x, dir.z)), pitch = -glm::degrees(std::asin(dir.y));
        d.M = Place(dir * 0.49f, vec3(pitch, yaw, 0));
        d.Ellipsoid(vec3(0.09f, 0.09f, 0.025f), 12, 4);
    }
}

// A laser post: a base and a head ("Head", at 1 m) whose glowing lens looks along +Z. The
// post is banded red and cream and the head wears a glowing collar and a beacon, so the post
// reads as a hazard from across a course, not as a lamp.
void LaserEmitter(ModelDef& m) {
    const int metal = m.Material(Paint("Post", "#B8BCD9", 0.35f));
    const int red = m.Material(Paint("Band", "#F0445A", 0.4f));
    const int cream = m.Material(Paint("Cream", palette::kCream, 0.5f));
    const int glow = m.Material(Glow("Lens", "#FF5C7A"));
    const int base = m.Node("Base");
    Shaper p = m.Shape(base, metal);
    p.Lathe(RoundedCylinder(0.38f, 0.2f, 0.08f, 2), 16);
    for (int i = 0; i < 4; ++i) {
        Shaper band = m.Shape(base, i % 2 ? cream : red);
        band.M = Place(vec3(0, 0.15f + 0.175f * i, 0));
        band.Lathe(RoundedCylinder(0.13f, 0.175f, 0.01f, 1), 12);
    }
    const int head = m.Node("Head", 0, vec3(0, 1.0f, 0));
    Shaper h = m.Shape(head, m.Material(Paint("Head", "#6A6F9A", 0.35f)));
    h.RoundedBox(vec3(0.42f, 0.36f, 0.46f), 0.1f, 2);
    Shaper l = m.Shape(head, glow);
    l.M = Place(vec3(0, 0, 0.22f), vec3(90, 0, 0));
    l.Lathe(RoundedCylinder(0.13f, 0.06f, 0.02f, 1), 14);
    // A glowing collar under the head and a beacon on top.
    l.M = Place(vec3(0, -0.2f, 0));
    l.Lathe(RoundedCylinder(0.2f, 0.05f, 0.02f, 1), 16);
    l.M = Place(vec3(0, 0.18f, 0));
    l.Ellipsoid(vec3(0.1f, 0.08f, 0.1f), 10, 5);
}

// The mark painted on the floor under a laser beam: a strip 5.6 x 1.4 m of red and cream
// hazard stripes, 2 cm thick, centred, its top 2 cm above its origin. Seen from a
// running bean, it says where the beam crosses long before the beam itself reads.
void LaserMark(ModelDef& m) {
    const int n = m.Node("Mark");
    Shaper b = m.Shape(n, m.Material(Paint("Cream", palette::kCream, 0.5f)));
    b.M = Place(vec3(0, 0.01f, 0));
    b.RoundedBox(vec3(5.6f, 0.02f, 1.4f), 0.01f, 1);
    Shaper s = m.Shape(n, m.Material(Glow("Stripe", "#F03A50")));
    // Laid flat: the polygons are drawn in x and z, extruded up.
    s.M = Place(vec3(0, 0.021f, 0), vec3(-90, 0, 0));
    const float w = 0.35f, slant = 0.5f, half = 0.62f;
    for (float x = -2.75f; x + w + slant <= 2.76f; x += 2 * w)
        s.Extrude({{x, -half}, {x + w, -half}, {x + w + slant, half}, {x + slant, half}}, 0.004f);
}

// A floor switch: a round plate and a big button ("Button") 0.12 m proud of the floor.
void SwitchPlate(ModelDef& m) {
    const int base = m.Node("Plate");
    Shaper p = m.Shape(base, m.Material(Paint("Plate", palette::kCream, 0.6f)));
    p.Lathe(RoundedCylinder(0.75f, 0.08f, 0.04f, 2), 24);
    const int button = m.Node("Button", 0, vec3(0, 0.06f, 0));
    Shaper b = m.Shape(button, m.Material(Paint("Button", "#FF7A8A", 0.3f)));
    std::vector<vec2> prof{{0, 0}};
    AppendArc(prof, vec2(0.5f, 0.05f), 0.05f, -90, 0, 2);
    AppendArc(prof, vec2(0.42f, 0.06f), 0.08f, 0, 60, 3);
    prof.push_back({0, 0.15f});
    b.Lathe(prof, 24);
    Shaper s = m.Shape(button, m.Material(Paint("Mark", "#FFFFFF", 0.4f)));
    s.M = Place(vec3(0, 0.15f, 0), vec3(-90, 0, 0));
    s.Extrude(Star(0.22f, 0.09f), 0.02f);
}

// A jump bed: a trampoline 2 m across; the pad ("Pad", 0.45 m up) can be squashed on a bounce.
void JumpBed(ModelDef& m) {
    const int frame = m.Node("Frame");
    Shaper f = m.Shape(frame, m.Material(Paint("Frame", "#8CCBFF", 0.4f)));
    f.M = Place(vec3(0, 0.45f, 0), vec3(90, 0, 0));
    f.Torus(0.92f, 0.1f, 0, 360, 32, 6);
    for (int i = 0; i < 4; ++i) {
        float a = glm::radians(45 + 90.f * i);
        f.M = Place(vec3(std::cos(a) * 0.8f, 0, std::sin(a) * 0.8f));
        f.Lathe(RoundedCylinder(0.07f, 0.45f, 0.03f, 1), 8);
    }
    const int pad = m.Node("Pad", 0, vec3(0, 0.42f, 0));
    Shaper p = m.Shape(pad, m.Material(Paint("Pad", "#FF9EC7", 0.5f)));
    p.Lathe(RoundedCylinder(0.86f, 0.06f, 0.03f, 2), 32);
    Shaper s = m.Shape(pad, m.Material(Paint("Mark", "#FFF3DC", 0.5f)));
    s.M = Place(vec3(0, 0.061f, 0), vec3(-90, 0, 0));
    s.Extrude(Star(0.4f, 0.17f), 0.004f);
}

// A catapult: a base and an arm ("Arm") hinged at its back end 0.5 m up, the cup toward +Z.
void Catapult(ModelDef& m) {
    const int wood = m.Material(Paint("Wood", palette::kPeach, 0.7f));
    const int base = m.Node("Base");
    Shaper b = m.Shape(base, wood);
    b.M = Place(vec3(0, 0.2f, 0.2f));
    b.RoundedBox(vec3(1.1f, 0.4f, 1.8f), 0.14f, 2);
    Shaper hinge = m.Shape(base, m.Material(Paint("Metal", "#6A6F9A", 0.35f)));
    for (float side : {-1.f, 1.f}) {
        hinge.M = Place(vec3(side * 0.35f, 0.5f, -0.55f));
        hinge.RoundedBox(vec3(0.14f, 0.35f, 0.3f), 0.06f, 1);
    }
    hinge.M = Place(vec3(0, 0.55f, -0.55f), vec3(0, 0, 90));
    hinge.Lathe(RoundedCylinder(0.07f, 0.8f, 0.02f, 1), 8);
    hinge.M = Place(vec3(0, 0.55f, -0.55f), vec3(0, 0, 90)) * Place(vec3(0, -0.4f, 0));
    const int arm = m.Node("Arm", 0, vec3(0, 0.55f, -0.55f));
    Shaper a = m.Shape(arm, m.Material(Paint("Arm", "#FFD45E", 0.5f)));
    a.M = Place(vec3(0, 0.04f, 0.7f));
    a.RoundedBox(vec3(0.22f, 0.12f, 1.5f), 0.05f, 1);
    Shaper cup = m.Shape(arm, m.Material(Paint("Cup", "#FF7A8A", 0.4f)));
    std::vector<vec2> prof{{0, 0}};
    AppendArc(prof, vec2(0.3f, 0.05f), 0.05f, -90, 0, 2);
    prof.push_back({0.36f, 0.22f});
    prof.push_back({0.3f, 0.22f});
    prof.push_back({0.26f, 0.08f});
    prof.push_back({0, 0.08f});
    cup.M = Place(vec3(0, 0.08f, 1.4f));
    cup.Lathe(prof, 16);
}

} // namespace

void AddTraps(std::vector<Entry>& out) {
    out.push_back({"Models/Traps/Rocket", "Traps", "homing rocket, 1.6 m, nose toward +Z, centred", Rocket});
    out.push_back({"Models/Traps/Cannon", "Traps",
                   "cannon; nodes Base and Barrel (pivot 0.85 m up, aims along +Z)", Cannon});
    out.push_back({"Models/Traps/Shell", "Traps", "cannon shell, 0.5 m ball, centred", Shell});
    out.push_back({"Models/Traps/SwellingBall", "Traps", "swelling ball, 1 m across, centred", SwellingBall});
    out.push_back({"Models/Traps/LaserEmitter", "Traps",
                   "laser post; nodes Base and Head (1 m up, lens along +Z)", LaserEmitter});
    out.push_back({"Models/Traps/LaserMark", "Traps",
                   "hazard stripes on the floor under a beam, 5.6 x 1.4 m, top 2 cm up", LaserMark});
    out.push_back({"Models/Traps/SwitchPlate", "Traps",
                   "floor switch; nodes Plate and Button (press it down 0.1 m)", SwitchPlate});
    out.push_back({"Models/Traps/JumpBed", "Traps", "jump bed, 2 m across; nodes Frame and Pad", JumpBed});
    out.push_back({"Models/Traps/Catapult", "Traps",
                   "catapult; nodes Base and Arm (hinge at the back, cup toward +Z)", Catapult});
}

} // namespace models
