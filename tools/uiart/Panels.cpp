// Panel frames (nine-sliced), the movement stick and the jump button.
#include "Art.h"

#include <cmath>

namespace uiart {

namespace {

// The board spans x 20 to 236 and its corner radius of 44 ends at x 64 and 192, so both curves
// stay inside the 64 px side borders AddPanels gives it. The inner edge is the board minus a
// smaller box set 4 px lower: 8 px thick at the top (y 16 to 24), 4 px at the sides and nothing at
// the bottom, where both boxes end at y 232.
Canvas Frame(const char* edge) {
    Canvas c(256, 256);
    Style s;
    s.fill = Hex(palette::kCream);
    s.outline = Hex(edge);
    s.outlineWidth = 10;
    s.bevel = 0;
    s.gloss = false;
    s.flat = true;
    s.shadowDrop = 8;
    c.Sticker(RoundBox(vec2(128, 124), vec2(108, 108), 44), s);
    // A soft inner edge so the frame reads as a raised board.
    c.Fill(
        Subtract(RoundBox(vec2(128, 124), vec2(108, 108), 44), RoundBox(vec2(128, 128), vec2(104, 104), 40)),
        Hex("#EADFCB", 0.9f));
    return c;
}

Canvas Dialog() {
    Canvas c(512, 384);
    Style s;
    s.fill = Hex(palette::kCream);
    s.outline = Hex(palette::kLilac);
    s.outlineWidth = 10;
    s.bevel = 0;
    s.gloss = false;
    s.flat = true;
    s.shadowDrop = 10;
    // Header and divider are both cut from this shape, so they follow its rounded corners; change
    // the outline here and they follow.
    Sdf body = RoundBox(vec2(256, 190), vec2(236, 170), 48);
    c.Sticker(body, s);
    // The header band along the top, inside the frame.
    Sdf head = Intersect(Grow(body, -2), [](vec2 p) { return p.y - 110; });
    // The half-plane is negative above y 110, so the intersection keeps only the top of the body.
    // The gradient runs from the body's top edge, y 20, to that cut.
    c.Gradient(head, Hex("#FFB3D1"), Hex(palette::kPink), 20, 110);
    // A band 6 px thick, y 107 to 113, covering the seam. It must end above y 130, the top border
    // in AddPanels, or it would stretch with the dialog's height.
    c.Fill(Intersect(Grow(body, -2), [](vec2 p) { return std::fabs(p.y - 110) - 3; }), Hex("#E8779F"));
    // Dots along the band, a party touch.
    for (int i = 0; i < 9; ++i) c.Fill(Circle(vec2(96 + 40 * i, 40), 5), Hex("#FFFFFF", 0.55f));
    return c;
}

Canvas Ribbon(const char* hex) {
    Canvas c(512, 128);
    vec4 fill = Hex(hex), back = Shade(fill, -0.25f);
    // Folded tails behind, then the band.
    Style tail;
    tail.fill = back;
    tail.outlineWidth = 0;
    tail.bevel = 0;
    tail.gloss = false;
    // The sign mirrors one outline: on the right the tail runs from x 452 to 506 with its notch at
    // 486, on the left from 60 to 6 with its notch at 26. The band drawn later reaches x 44 and
    // 468, hiding 16 px of each tail.
    for (float side : {-1.f, 1.f}) {
        float x0 = 256 + side * 196, x1 = 256 + side * 250;
        c.Sticker(
            Polygon({vec2(x0, 40), vec2(x1, 40), vec2(x1 - side * 20, 72), vec2(x1, 104), vec2(x0, 104)}),
            tail);
    }
    Style s;
    s.fill = fill;
    s.outlineWidth = 5;
    s.bevel = 8;
    c.Sticker(RoundBox(vec2(256, 60), vec2(212, 40), 18), s);
    return c;
}

Canvas Card() {
    Canvas c(256, 256);
    Style s;
    s.fill = vec4(1);
    s.outline = Hex("#EFE6F7");
    s.outlineWidth = 4;
    s.bevel = 8;
    s.gloss = false;
    s.shadowDrop = 8;
    c.Sticker(RoundBox(vec2(128, 122), vec2(112, 110), 36), s);
    return c;
}

// Layers go from back to front: shadow, translucent pill, 4 px rim. The corner radius equals the
// half height, 34, which makes the ends full half circles; they finish at x 38, within the 40 px
// side borders.
Canvas Counter() {
    Canvas c(256, 80);
    // Centre 40 moved by 3 gives 43, so the shadow shows 5 px below the pill centred at 38.
    c.Fill(Move(RoundBox(vec2(128, 40), vec2(124, 34), 34), vec2(0, 3)), Hex(palette::kInk, 0.25f));
    c.Fill(RoundBox(vec2(128, 38), vec2(124, 34), 34), Hex("#FFFFFF", 0.92f));
    c.Fill(Subtract(RoundBox(vec2(128, 38), vec2(124, 34), 34), RoundBox(vec2(128, 38), vec2(120, 30), 30)),
           Hex(palette::kLilac, 0.8f));
    return c;
}

Canvas StickBase() {
    Canvas c(256, 256);
    const vec2 m(128, 128);
    // Wider than the white disc above it by 6 px, which leaves a faint dark rim for light
    // backgrounds.
    c.Fill(Circle(m, 122), Hex(palette::kInk, 0.16f));
    c.Fill(Circle(m, 116), Hex("#FFFFFF", 0.3f));
    c.Fill(Ring(m, 116, 5), Hex("#FFFFFF", 0.85f));
    // Four soft chevrons showing the directions.
    for (int i = 0; i < 4; ++i) {
        // For i = 0, d is (1, 0) and t is (0, 1): the tip lands at (226, 128) and the arms at
        // (212, 144) and (212, 112), so the chevron points outward.
        float a = glm::radians(90.f * i);
        vec2 d(std::cos(a), std::sin(a)), t(-d.y, d.x);
        vec2 tip = m + d * 98.f;
        c.Fill(Polyline({tip - d * 14.f + t * 16.f, tip, tip - d * 14.f - t * 16.f}, 5),
               Hex("#FFFFFF", 0.95f));
    }
    return c;
}

Canvas StickKnob() {
    Canvas c(128, 128);
    Style s;
    s.fill = vec4(1);
    s.outline = Hex(palette::kPink);
    s.outlineWidth = 6;
    s.bevel = 7;
    s.shadowDrop = 5;
    c.Sticker(Circle(vec2(64, 60), 48), s);
    c.Fill(Circle(vec2(64, 60), 18), Hex(palette::kPink, 0.9f));
    return c;
}

// Pressing moves the face down 6 px while the drop shrinks from 7 to 2, so the lowest point barely
// shifts: 92 + 78 + 7 = 177 against 98 + 78 + 2 = 178. Both states share one canvas size, so
// swapping the pictures keeps the button in place.
Canvas JumpButton(bool pressed) {
    Canvas c(192, 192);
    Style s;
    s.fill = pressed ? Shade(Hex(palette::kYellow), -0.08f) : Hex(palette::kYellow);
    s.outline = vec4(1);
    s.outlineWidth = 7;
    s.bevel = pressed ? 3 : 10;
    s.shadowDrop = pressed ? 2 : 7;
    // The arrow and bean are placed relative to y, so they travel with the face.
    const float y = pressed ? 98 : 92;
    c.Sticker(Circle(vec2(96, y), 78), s);
    // A bean leaping over an up arrow.
    vec4 mark = Shade(Hex(palette::kYellow), -0.42f);
    c.Fill(Union(Capsule(vec2(96, y + 40), vec2(96, y + 4), 9),
                 Polygon({vec2(66, y + 10), vec2(96, y - 24), vec2(126, y + 10)})),
           mark);
    c.Fill(Ellipse(vec2(96, y - 44), vec2(15, 18)), vec4(1));
    return c;
}

} // namespace

// Borders are in the order left, bottom, right, top. Keep entries of one group together, because
// the README starts a new heading whenever the group changes. Drawing is deferred: main calls each
// function later, and lambdas supply the arguments for those that take any.
void AddPanels(std::vector<Picture>& out) {
    out.push_back(
        {"UIArt/Panels/Frame", "Panels", "cream board with a lilac edge (sliced)", {64, 64, 64, 64}, [] {
             return Frame(palette::kLilac);
         }});
    out.push_back(
        {"UIArt/Panels/Frame_Pink", "Panels", "cream board with a pink edge (sliced)", {64, 64, 64, 64}, [] {
             return Frame(palette::kPink);
         }});
    out.push_back({"UIArt/Panels/Dialog",
                   "Panels",
                   "dialog with a pink header band (sliced; keep the top 130 px for the title)",
                   {64, 64, 64, 130},
                   Dialog});
    out.push_back(
        {"UIArt/Panels/Ribbon", "Panels", "title ribbon, pink (sliced across)", {120, 0, 120, 0}, [] {
             return Ribbon(palette::kPink);
         }});
    out.push_back(
        {"UIArt/Panels/Ribbon_Mint", "Panels", "title ribbon, mint (sliced across)", {120, 0, 120, 0}, [] {
             return Ribbon(palette::kMint);
         }});
    out.push_back(
        {"UIArt/Panels/Card", "Panels", "white card, for level choices (sliced)", {56, 56, 56, 56}, Card});
    out.push_back({"UIArt/Panels/Counter",
                   "Panels",
                   "pill for a counter (coins, beans, time) (sliced)",
                   {40, 0, 40, 0},
                   Counter});
}

// A border of all zeros marks a picture that isn't sliced, and the README leaves its border column
// blank.
void AddControls(std::vector<Picture>& out) {
    out.push_back({"UIArt/Controls/StickBase",
                   "Controls",
                   "movement stick's base, see-through",
                   {0, 0, 0, 0},
                   StickBase});
    out.push_back({"UIArt/Controls/StickKnob", "Controls", "movement stick's knob", {0, 0, 0, 0}, StickKnob});
    out.push_back({"UIArt/Controls/JumpButton", "Controls", "jump button", {0, 0, 0, 0}, [] {
                       return JumpButton(false);
                   }});
    out.push_back({"UIArt/Controls/JumpButton_Pressed", "Controls", "jump button, pressed", {0, 0, 0, 0}, [] {
                       return JumpButton(true);
                   }});
}

} // namespace uiart
