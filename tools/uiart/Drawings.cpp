// Small drawings shared by the hint pictures, the loading frames and the title.
#include "Art.h"

#include <cmath>

namespace uiart {

namespace {
// With y pointing down, a positive angle turns clockwise on screen: (1, 0) by 90 degrees becomes
// (0, 1), which is downwards. The shapes here pass a negated angle to undo a lean.
vec2 Rotate(vec2 v, float deg) {
    float a = glm::radians(deg), c = std::cos(a), s = std::sin(a);
    return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}
} // namespace

// Local offsets start at `feet` with negative y going up, so a lean tips the whole figure about
// its feet. `h` is the height at squash 0: with h = 100, a squash of -0.4 gives a body 112 high
// and a half-width of 34.4 instead of 40.
void DrawBean(Canvas& c, vec2 feet, float h, const char* colour, float squash, float lean) {
    // Squash widens and lowers the body (landing); a negative squash stretches it (leaping).
    const float bh = h * (1 - 0.3f * squash), bw = h * 0.4f * (1 + 0.35f * squash);
    auto at = [&](vec2 local) { return feet + Rotate(local, lean); };
    const vec2 centre = at(vec2(0, -bh * 0.5f));
    Sdf body = [=](vec2 p) {
        vec2 q = Rotate(p - centre, -lean);
        // A rounded capsule-ish egg: wider low down.
        float wy = bw * (1 + 0.06f * (q.y / (bh * 0.5f)));
        // The length is measured on a unit shape, then scaled by the smaller radius to get back to
        // pixels. The edge is exact but distances away from it are approximate: 10 px below an
        // upright h = 100 body it gives about 8.6.
        return (glm::length(vec2(q.x / wy, q.y / (bh * 0.5f))) - 1) * std::min(wy, bh * 0.5f);
    };
    Style s;
    s.fill = Hex(colour);
    s.outlineWidth = std::max(2.f, h * 0.035f);
    s.bevel = 0;
    s.shadowDrop = h * 0.03f;
    // Feet and hands under the body.
    Style limb = s;
    limb.fill = Shade(Hex(colour), -0.1f);
    limb.gloss = false;
    // Limbs go down before the body, which then covers their inner parts.
    for (float side : {-1.f, 1.f}) {
        c.Sticker(Ellipse(at(vec2(side * bw * 0.45f, -h * 0.04f)), vec2(bw * 0.32f, h * 0.07f)), limb);
        c.Sticker(Ellipse(at(vec2(side * bw * 1.0f, -bh * 0.42f)), vec2(h * 0.08f, h * 0.1f)), limb);
    }
    c.Sticker(body, s);
    // Face: eyes with a shine, cheeks and a smile.
    const float eyeY = -bh * 0.68f;
    for (float side : {-1.f, 1.f}) {
        vec2 e = at(vec2(side * bw * 0.34f, eyeY));
        c.Fill(Ellipse(e, vec2(h * 0.075f, h * 0.095f)), vec4(1));
        // Multiplying by `side` moves both pupils towards the nose. The shine below has no `side`,
        // so it falls on the same side of each eye.
        c.Fill(Ellipse(e + Rotate(vec2(side * -h * 0.01f, h * 0.01f), lean), vec2(h * 0.045f, h * 0.06f)),
               Hex(palette::kInk));
        c.Fill(Circle(e + Rotate(vec2(h * 0.012f, -h * 0.025f), lean), h * 0.018f), vec4(1));
        c.Fill(Ellipse(at(vec2(side * bw * 0.62f, eyeY + h * 0.13f)), vec2(h * 0.06f, h * 0.03f)),
               Hex("#FF7FA6", 0.85f));
    }
    vec2 mouth = at(vec2(0, eyeY + h * 0.12f));
    // From 20 to 160 degrees the arc passes through 90, which is down, so it curves as a smile.
    // Arc angles are absolute, hence the added lean.
    c.Fill(Arc(mouth, h * 0.07f, h * 0.018f, 20 + lean, 160 + lean), Hex("#6B2F45"));
}

void DrawCandy(Canvas& c, vec2 at, float len, const char* colour, float deg) {
    Style s;
    s.fill = Hex(colour);
    s.outlineWidth = std::max(2.f, len * 0.06f);
    s.bevel = 0;
    s.shadowDrop = len * 0.06f;
    // The cosine moves the middle further along local +y than the ends: for len = 46 about 3.7 px
    // at the centre against 0.6 px at the tips.
    Sdf bean = [=](vec2 p) {
        vec2 q = Rotate(p - at, -deg);
        // A kidney: an ellipse with its middle pushed in on one side.
        q.y -= len * 0.08f * std::cos(q.x / (len * 0.5f) * 1.4f);
        return (glm::length(vec2(q.x / (len * 0.5f), q.y / (len * 0.3f))) - 1) * len * 0.3f;
    };
    c.Sticker(bean, s);
    c.Fill(Ellipse(at + Rotate(vec2(-len * 0.14f, -len * 0.12f), deg), vec2(len * 0.12f, len * 0.05f)),
           vec4(1, 1, 1, 0.8f));
}

void DrawPortal(Canvas& c, vec2 feet, float h, const char* glow) {
    const float w = h * 0.42f;
    Style frame;
    frame.fill = Hex(palette::kLilac);
    frame.outlineWidth = std::max(2.f, h * 0.025f);
    frame.bevel = 0;
    frame.shadowDrop = h * 0.02f;
    // The arch rises to 1.04 h, above the nominal height. Both boxes end at `feet`, so subtracting
    // the inner shape leaves no sill across the bottom.
    Sdf arch = Union(RoundBox(feet + vec2(0, -h * 0.33f), vec2(w, h * 0.33f), h * 0.02f),
                     Circle(feet + vec2(0, -h * 0.62f), w));
    Sdf inner = Union(RoundBox(feet + vec2(0, -h * 0.31f), vec2(w * 0.72f, h * 0.31f), h * 0.02f),
                      Circle(feet + vec2(0, -h * 0.62f), w * 0.72f));
    c.Sticker(Subtract(arch, inner), frame);
    c.Gradient(inner, Hex(glow), Hex("#FFFFFF"), feet.y - h, feet.y);
    // A swirl in the glow.
    c.Fill(Intersect(inner, Arc(feet + vec2(0, -h * 0.45f), w * 0.45f, h * 0.02f, 200, 470)),
           Hex("#FFFFFF", 0.7f));
    // This arc also spans 270 degrees, but starts half a turn away from the larger one.
    c.Fill(Intersect(inner, Arc(feet + vec2(0, -h * 0.45f), w * 0.25f, h * 0.015f, 20, 290)),
           Hex("#FFFFFF", 0.6f));
}

void DrawFlag(Canvas& c, vec2 foot, float h, const char* colour) {
    Style pole;
    pole.fill = Hex(palette::kCream);
    pole.outlineWidth = std::max(2.f, h * 0.02f);
    // Set explicitly, because an outline with zero alpha would become a darker shade of the fill.
    pole.outline = Hex("#B9A98F");
    pole.bevel = 0;
    pole.gloss = false;
    c.Sticker(Capsule(foot, foot + vec2(0, -h), h * 0.025f), pole);
    Style cloth;
    cloth.fill = Hex(colour);
    cloth.outlineWidth = std::max(2.f, h * 0.02f);
    cloth.bevel = 0;
    c.Sticker(Polygon({foot + vec2(h * 0.03f, -h), foot + vec2(h * 0.5f, -h * 0.86f),
                       foot + vec2(h * 0.03f, -h * 0.7f)}),
              cloth);
}

} // namespace uiart
