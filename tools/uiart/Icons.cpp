// Icons: colourful stickers with a white edge, readable on any button or panel.
#include "Art.h"

#include <cmath>

namespace uiart {

namespace {

constexpr int kSize = 128;
// The icons are laid out around this point, 2 px above the true centre, which leaves a little more
// room below for the shadow.
const vec2 kC(64, 62);

// Builds the style that Canvas::Sticker, a different function of the same name, then draws. The
// opaque white outline replaces the default darker shade.
Style Sticker(const char* hex) {
    Style s;
    s.fill = Hex(hex);
    s.outline = vec4(1);
    s.outlineWidth = 5;
    s.bevel = 5;
    s.shadowDrop = 4;
    return s;
}

// The eight teeth are capsules starting at the centre, so the hole has to be cut after the union
// or they would fill it. Teeth reach 1.09 r: about 57 px for r = 52.
Sdf Gear(vec2 at, float r) {
    std::vector<Sdf> parts{Circle(at, r * 0.78f)};
    for (int i = 0; i < 8; ++i) {
        float a = glm::radians(45.f * i);
        vec2 d(std::cos(a), std::sin(a));
        parts.push_back(Capsule(at, at + d * r * 0.92f, r * 0.17f));
    }
    return Subtract(Union(parts), Circle(at, r * 0.32f));
}

Sdf Note(vec2 at, float s) {
    // Offsets are fractions of `s`. The second head sits 0.1 s higher than the first, and stems
    // and beam are measured from the heads, so the beam slants by the same amount.
    vec2 h1 = at + vec2(-0.32f, 0.34f) * s, h2 = at + vec2(0.3f, 0.24f) * s;
    return Union({Ellipse(h1, vec2(0.2f, 0.16f) * s), Ellipse(h2, vec2(0.2f, 0.16f) * s),
                  Capsule(h1 + vec2(0.16f, 0) * s, h1 + vec2(0.16f, -0.7f) * s, 0.06f * s),
                  Capsule(h2 + vec2(0.16f, 0) * s, h2 + vec2(0.16f, -0.7f) * s, 0.06f * s),
                  Polygon({h1 + vec2(0.1f, -0.78f) * s, h2 + vec2(0.22f, -0.88f) * s,
                           h2 + vec2(0.22f, -0.68f) * s, h1 + vec2(0.1f, -0.58f) * s})});
}

Sdf Speaker(vec2 at, float s) {
    // The box reaches 0.06 s into the cone, so the union shows no seam.
    return Union(RoundBox(at + vec2(-0.32f, 0) * s, vec2(0.14f, 0.16f) * s, 0.05f * s),
                 Polygon({at + vec2(-0.24f, -0.16f) * s, at + vec2(0.08f, -0.42f) * s,
                          at + vec2(0.08f, 0.42f) * s, at + vec2(-0.24f, 0.16f) * s}));
}

Canvas Coin() {
    Canvas c(kSize, kSize);
    c.Sticker(Circle(kC, 50), Sticker("#FFCB4F"));
    c.Fill(Ring(kC, 38, 3), Shade(Hex("#FFCB4F"), -0.18f));
    // A star stamped in the middle.
    Sdf star = Star(kC, 24, 11);
    // The dark copy goes first and 2 px lower. The light star then covers all but its lower edges,
    // which makes the stamp look raised.
    c.Fill(Move(star, vec2(0, 2)), Shade(Hex("#FFCB4F"), -0.3f));
    c.Fill(star, Shade(Hex("#FFCB4F"), 0.4f));
    return c;
}

Canvas Video() {
    Canvas c(kSize, kSize);
    c.Sticker(RoundBox(kC, vec2(50, 38), 14), Sticker(palette::kBlue));
    c.Fill(Polygon({kC + vec2(-14, -20), kC + vec2(22, 0), kC + vec2(-14, 20)}), vec4(1));
    return c;
}

Canvas InfiniteJump() {
    Canvas c(kSize, kSize);
    // The infinity sign (a lemniscate) under an up arrow.
    std::vector<vec2> loop;
    // Step 64 comes back to the starting point, up to rounding, which closes the loop; a polyline
    // does not join its ends itself.
    for (int i = 0; i <= 64; ++i) {
        // Dividing by 1 + sin² makes the curve cross itself. At t = 0 the point is 44 px right of
        // the loop's centre, and at a quarter and three quarters of a turn it is on the centre.
        float t = 6.2831853f * i / 64, d = 1 + std::sin(t) * std::sin(t);
        loop.push_back(kC + vec2(0, 14) + vec2(std::cos(t) / d, std::sin(t) * std::cos(t) / d) * 44.f);
    }
    Sdf eight = Polyline(loop, 7);
    Sdf arrow = Union(Capsule(kC + vec2(0, -2), kC + vec2(0, -40), 7),
                      Polygon({kC + vec2(-20, -30), kC + vec2(0, -54), kC + vec2(20, -30)}));
    // Sign and arrow are joined first so that one white edge runs around both.
    c.Sticker(Union(eight, arrow), Sticker("#FF9A4D"));
    return c;
}

Canvas Settings() {
    Canvas c(kSize, kSize);
    c.Sticker(Gear(kC, 52), Sticker(palette::kLilac));
    return c;
}

Canvas Music(bool on) {
    Canvas c(kSize, kSize);
    c.Sticker(Note(kC + vec2(0, 6), 64), Sticker(on ? palette::kPink : "#B9B4C9"));
    // The slash is a sticker of its own, drawn over the greyed note so that its white edge
    // separates the two.
    if (!on) c.Sticker(Capsule(kC + vec2(-38, -38), kC + vec2(38, 38), 6), Sticker("#FF6B7A"));
    return c;
}

Canvas Sound(bool on) {
    Canvas c(kSize, kSize);
    // Moving the speaker 8 px left makes room on the right for the waves or the cross.
    const vec2 at = kC + vec2(-8, 0);
    c.Sticker(Speaker(at, 96), Sticker(on ? palette::kMint : "#B9B4C9"));
    if (on) {
        // Angles from -45 to 45 are centred on +x, so the wave opens to the right. Both waves
        // share a centre and differ only in radius.
        c.Sticker(Arc(at + vec2(12, 0), 22, 4.5f, -45, 45), Sticker(palette::kMint));
        c.Sticker(Arc(at + vec2(12, 0), 38, 4.5f, -45, 45), Sticker(palette::kMint));
    } else {
        Sdf x = Union(Capsule(kC + vec2(22, -14), kC + vec2(48, 12), 5),
                      Capsule(kC + vec2(22, 12), kC + vec2(48, -14), 5));
        c.Sticker(x, Sticker("#FF6B7A"));
    }
    return c;
}

Canvas Home() {
    Canvas c(kSize, kSize);
    // The walls start 8 px above the roof's lower edge, so the union has no gap between them.
    Sdf house = Union(Polygon({kC + vec2(-50, -6), kC + vec2(0, -50), kC + vec2(50, -6)}),
                      RoundBox(kC + vec2(0, 16), vec2(36, 30), 6));
    c.Sticker(house, Sticker(palette::kPeach));
    // The door ends at 46 px below the centre, level with the bottom of the walls.
    c.Fill(RoundBox(kC + vec2(0, 28), vec2(11, 18), 6), Shade(Hex(palette::kPeach), -0.35f));
    return c;
}

Canvas Retry() {
    Canvas c(kSize, kSize);
    // The arc covers 290 degrees and leaves a 70 degree gap at the top. The arrowhead overlaps its
    // end at -60 degrees.
    Sdf arc = Arc(kC, 34, 8, -60, 230);
    Sdf head = Polygon({kC + vec2(8, -56), kC + vec2(40, -40), kC + vec2(12, -18)});
    c.Sticker(Union(arc, head), Sticker(palette::kMint));
    return c;
}

Canvas Back() {
    Canvas c(kSize, kSize);
    // The shaft begins 12 px inside the head, so the two merge into one outline.
    Sdf arrow = Union(Polygon({kC + vec2(-50, 0), kC + vec2(-8, -40), kC + vec2(-8, 40)}),
                      RoundBox(kC + vec2(14, 0), vec2(34, 16), 8));
    c.Sticker(arrow, Sticker(palette::kBlue));
    return c;
}

Canvas Language() {
    Canvas c(kSize, kSize);
    c.Sticker(Circle(kC, 50), Sticker(palette::kBlue));
    vec4 line = Shade(Hex(palette::kBlue), -0.3f);
    c.Fill(Ring(kC, 50, 3), line);
    // Subtracting a smaller ellipse leaves a meridian line, 5 px thick at the sides and 4 px at
    // the poles.
    c.Fill(Subtract(Ellipse(kC, vec2(22, 50)), Ellipse(kC, vec2(17, 46))), line);
    c.Fill(Capsule(kC + vec2(-48, 0), kC + vec2(48, 0), 2.5f), line);
    // At 24 px from the centre the globe is about 44 px wide on each side. The line reaches 42.5
    // with its round ends, so it stays inside; a longer one would stick out.
    c.Fill(Capsule(kC + vec2(-40, -24), kC + vec2(40, -24), 2.5f), line);
    c.Fill(Capsule(kC + vec2(-40, 24), kC + vec2(40, 24), 2.5f), line);
    // A speech bubble with "文A" on top.
    Sdf bubble = Union(RoundBox(kC + vec2(22, 30), vec2(30, 20), 10),
                       Polygon({kC + vec2(4, 44), kC + vec2(-6, 60), kC + vec2(18, 46)}));
    Style s = Sticker("#FFFFFF");
    // A white outline would vanish against the white bubble, so ink is used here.
    s.outline = Hex(palette::kInk, 0.8f);
    s.outlineWidth = 3;
    s.bevel = 0;
    c.Sticker(bubble, s);
    c.Fill(c.Text("文A", kC + vec2(22, 30), 17), Hex(palette::kInk));
    return c;
}

Canvas Lock() {
    Canvas c(kSize, kSize);
    DrawLock(c, kC + vec2(0, 6), 104, false);
    return c;
}

} // namespace

// Lengths are designed for a size of 100 and scaled by `s`. Both the lock icon and the unlock
// hints draw through this function.
void DrawLock(Canvas& c, vec2 at, float size, bool open) {
    const float s = size / 100;
    vec2 top = at + vec2(0, -14) * s;
    // From 180 to 360 degrees the arc passes through 270, which is up, so this is the upper half
    // of a ring. When open, it moves 16 units right and 14 up.
    Sdf shackle = Arc(open ? top + vec2(16, -14) * s : top, 24 * s, 7 * s, 180, 360);
    // The open lock has only a right leg, at 40 = 16 + 24, under the moved arc's right end; the
    // left end hangs free. Changing the arc's shift or radius means changing these offsets too.
    Sdf legs = open ? Capsule(top + vec2(40, -14) * s, top + vec2(40, 6) * s, 7 * s)
                    : Union(Capsule(top + vec2(-24, 0) * s, top + vec2(-24, 14) * s, 7 * s),
                            Capsule(top + vec2(24, 0) * s, top + vec2(24, 14) * s, 7 * s));
    Style metal;
    metal.fill = Hex("#C9C5DA");
    metal.outline = vec4(1);
    metal.outlineWidth = 4 * s;
    metal.bevel = 0;
    metal.shadowDrop = 3 * s;
    c.Sticker(Union(shackle, legs), metal);
    Style body;
    body.fill = Hex(palette::kYellow);
    body.outline = vec4(1);
    body.outlineWidth = 5 * s;
    body.bevel = 5 * s;
    body.shadowDrop = 4 * s;
    // The body is drawn after the shackle and hides the lower ends of its legs. Its top is at -10
    // units, while the closed legs run down to 0.
    c.Sticker(RoundBox(at + vec2(0, 18) * s, vec2(36, 28) * s, 10 * s), body);
    vec4 hole = Shade(Hex(palette::kYellow), -0.45f);
    c.Fill(Union(Circle(at + vec2(0, 12) * s, 7 * s),
                 Capsule(at + vec2(0, 14) * s, at + vec2(0, 28) * s, 3.5f * s)),
           hole);
}

// Like the hints, each entry stores a function to draw later. Icons with an on and an off state
// are registered twice, with a lambda fixing the flag.
void AddIcons(std::vector<Picture>& out) {
    auto add = [&](const char* name, const char* what, std::function<Canvas()> f) {
        out.push_back({std::string("UIArt/Icons/") + name, "Icons", what, {0, 0, 0, 0}, std::move(f)});
    };
    add("Coin", "coin", Coin);
    add("Video", "rewarded video", Video);
    add("InfiniteJump", "infinite jump", InfiniteJump);
    add("Settings", "settings", Settings);
    add("MusicOn", "music on", [] { return Music(true); });
    add("MusicOff", "music off", [] { return Music(false); });
    add("SoundOn", "sound on", [] { return Sound(true); });
    add("SoundOff", "sound off", [] { return Sound(false); });
    add("Home", "home / main menu", Home);
    add("Retry", "retry", Retry);
    add("Back", "back", Back);
    add("Language", "language", Language);
    add("Lock", "lock", Lock);
}

} // namespace uiart
