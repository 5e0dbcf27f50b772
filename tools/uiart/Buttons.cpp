// Rounded buttons in the palette's colours, each with a pressed state.
#include "Art.h"

namespace uiart {

namespace {

struct Colour {
    const char* name;
    const char* hex;
};
// The name becomes part of the resource path and of the description.
const Colour kColours[] = {{"Pink", palette::kPink},
                           {"Yellow", palette::kYellow},
                           {"Mint", palette::kMint},
                           {"Blue", palette::kBlue},
                           {"Lilac", palette::kLilac}};

// A pill 256 × 120 drawn with room for its shadow; pressed sits lower with a thinner lip.
Canvas Pill(const char* hex, bool pressed) {
    // With its outline and blurred shadow the raised pill reaches down to y = 58 + 48 + 5 + 6 + 6
    // = 123, inside the 128 rows. Larger values here need a taller canvas.
    Canvas c(256, 128);
    Style s;
    s.fill = pressed ? Shade(Hex(hex), -0.08f) : Hex(hex);
    s.outlineWidth = 5;
    s.bevel = pressed ? 3 : 10;
    s.shadowDrop = pressed ? 2 : 6;
    float y = pressed ? 64 : 58;
    c.Sticker(RoundBox(vec2(128, y), vec2(118, 48), 48), s);
    return c;
}

// Raised, the shadow ends at y = 75 + 66 + 5 + 12 = 158 of 160, so there is little room to grow.
Canvas Round(const char* hex, bool pressed) {
    Canvas c(160, 160);
    Style s;
    s.fill = pressed ? Shade(Hex(hex), -0.08f) : Hex(hex);
    s.outlineWidth = 5;
    s.bevel = pressed ? 3 : 9;
    s.shadowDrop = pressed ? 2 : 6;
    c.Sticker(Circle(vec2(80, pressed ? 80 : 75), 66), s);
    return c;
}

} // namespace

void AddButtons(std::vector<Picture>& out) {
    for (const Colour& col : kColours) {
        std::string hex = col.hex;
        for (bool pressed : {false, true}) {
            std::string suffix = pressed ? "_Pressed" : "";
            // The borders leave a middle of 136 × 48 to stretch. The round ends stop at x = 58,
            // just inside the 60-pixel side borders, so widening does not distort them. The
            // closure captures by value because it is called after this loop has moved on.
            out.push_back({"UIArt/Buttons/" + std::string(col.name) + suffix,
                           "Buttons",
                           std::string("pill button, ") + col.name + (pressed ? ", pressed" : "") +
                               " (sliced; label area is the middle)",
                           {60, 40, 60, 40},
                           [hex, pressed] { return Pill(hex.c_str(), pressed); }});
            // No borders, as stretching part of a circle would spoil its outline.
            out.push_back(
                {"UIArt/Buttons/Round_" + std::string(col.name) + suffix,
                 "Buttons",
                 std::string("round button for an icon, ") + col.name + (pressed ? ", pressed" : ""),
                 {0, 0, 0, 0},
                 [hex, pressed] { return Round(hex.c_str(), pressed); }});
        }
    }
}

} // namespace uiart
