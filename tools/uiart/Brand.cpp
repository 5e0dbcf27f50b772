// The loading animation's frames, the title artwork and the age-rating badges.
#include "Art.h"

#include <cmath>

namespace uiart {

namespace {

constexpr int kFrames = 8;

// One frame of a bounce: up, stretched in the air, squashed on landing.
Canvas LoadingFrame(int i) {
    Canvas c(256, 256);
    float t = float(i) / kFrames;
    float height = std::fabs(std::sin(t * 3.14159265f)); // 0 on the ground, 1 at the top
    float squash = height < 0.15f ? 0.6f * (1 - height / 0.15f) : -0.25f * height;
    vec2 feet(128, 228 - 70 * height);
    // The shadow shrinks as the bean rises.
    c.Fill(Ellipse(vec2(128, 232), vec2(56 - 22 * height, 9 - 3 * height)),
           Hex(palette::kInk, 0.18f + 0.1f * (1 - height)));
    DrawBean(c, feet, 124, palette::kYellow, squash, 0);
    // A candy bean spinning round it.
    float a = t * 6.2831853f;
    DrawCandy(c, vec2(128 + std::cos(a) * 96, 140 + std::sin(a) * 24), 34, palette::kPink,
              glm::degrees(a) * 0.5f);
    return c;
}

// Bubble letters: the font's strokes fattened, a white edge, an ink edge, a warm
// gradient and a gloss over the upper half.
void BubbleText(Canvas& c, const Sdf& thin, float top, float bottom, float weight) {
    Sdf text = Grow(thin, weight);
    c.Shadow(Grow(text, 18), vec2(0, 10), 10, Hex(palette::kInk, 0.3f));
    c.Fill(Grow(text, 18), Hex("#7C5CC4"));
    c.Fill(Grow(text, 10), vec4(1));
    c.Gradient(text, Hex("#FFD23F"), Hex("#FF78A8"), top, bottom);
    Sdf gloss = Intersect(Grow(text, -5), [=](vec2 p) { return p.y - (top + (bottom - top) * 0.4f); });
    c.Gradient(gloss, vec4(1, 1, 1, 0.42f), vec4(1, 1, 1, 0.08f), top, top + (bottom - top) * 0.4f);
}

// `weight` fattens the strokes: less for Chinese, whose strokes sit close together.
Canvas Title(const std::string& words, float size, float tracking, float weight) {
    Canvas c(1024, 420);
    Sdf text = c.Text(words, vec2(512, 190), size, tracking);
    float top = 190 - size * 0.7f, bottom = 190 + size * 0.7f;
    BubbleText(c, text, top, bottom, weight);
    // Candy beans and stars around the words.
    DrawCandy(c, vec2(70, 60), 64, palette::kBlue, -25);
    DrawCandy(c, vec2(940, 360), 70, palette::kMint, 20);
    DrawCandy(c, vec2(960, 50), 54, palette::kLilac, 35);
    DrawCandy(c, vec2(90, 360), 60, palette::kPeach, 10);
    Style star;
    star.fill = Hex(palette::kYellow);
    star.outline = vec4(1);
    star.outlineWidth = 5;
    star.bevel = 0;
    for (vec3 s : {vec3(230, 40, 24), vec3(790, 380, 20), vec3(30, 210, 16), vec3(1000, 200, 16)})
        c.Sticker(Star(vec2(s), s.z, s.z * 0.45f), star);
    DrawBean(c, vec2(512, 412), 110, palette::kYellow, 0, 0);
    return c;
}

// An age-rating badge as the age-appropriateness marks look: a coloured
// rounded square with the age in big white figures and the label under it.
Canvas Badge(int age, const char* hex) {
    Canvas c(256, 320);
    Style s;
    s.fill = Hex(hex);
    s.outline = vec4(1);
    s.outlineWidth = 8;
    s.bevel = 0;
    s.gloss = false;
    s.flat = true;
    s.shadowDrop = 6;
    Sdf body = RoundBox(vec2(128, 156), vec2(110, 140), 28);
    c.Sticker(body, s);
    // The lower band in white with the label.
    Sdf band = Intersect(body, [](vec2 p) { return 222 - p.y; });
    c.Fill(band, vec4(1));
    c.Fill(Intersect(body, [](vec2 p) { return std::fabs(p.y - 222) - 2; }), Shade(Hex(hex), -0.2f));
    const std::string figure = std::to_string(age) + "+";
    c.Fill(c.Text(figure, vec2(128, 124), age < 10 ? 120 : 104, -4), vec4(1));
    c.Fill(c.Text("适龄提示", vec2(128, 258), 34, 2), Shade(Hex(hex), -0.25f));
    c.Fill(Subtract(Grow(body, 8), Grow(body, 5)), Shade(Hex(hex), -0.2f));
    return c;
}

// The window's icon: the bean in a sky-blue rounded square with a rainbow arc
// and two candy beans, bold enough to read at 32 pixels.
Canvas Icon() {
    Canvas c(256, 256);
    Sdf tile = RoundBox(vec2(128, 128), vec2(120, 120), 52);
    c.Shadow(tile, vec2(0, 4), 6, Hex(palette::kInk, 0.25f));
    c.Gradient(tile, Hex("#BFE4FF"), Hex("#FFE1EE"), 8, 248);
    const char* bands[] = {palette::kPink, palette::kYellow, palette::kMint, palette::kBlue};
    for (int i = 0; i < 4; ++i)
        c.Fill(Intersect(tile, Arc(vec2(128, 196), 150.f - i * 17, 8.5f, 180, 360)), Hex(bands[i], 0.85f));
    c.Fill(Intersect(tile, Ellipse(vec2(128, 246), vec2(150, 44))), Hex("#A6E9CF"));
    DrawBean(c, vec2(128, 226), 150, palette::kYellow, 0, 0);
    DrawCandy(c, vec2(56, 196), 44, palette::kPink, -30);
    DrawCandy(c, vec2(204, 190), 40, palette::kLilac, 25);
    c.Fill(Subtract(Grow(tile, 1), tile), vec4(1, 1, 1, 0.9f));
    return c;
}

} // namespace

void AddBrand(std::vector<Picture>& out) {
    for (int i = 0; i < kFrames; ++i)
        out.push_back({"UIArt/Loading/Bean_" + std::to_string(i),
                       "Loading",
                       "loading animation frame " + std::to_string(i) + " of " + std::to_string(kFrames) +
                           " (a bouncing bean, a candy circling it)",
                       {0, 0, 0, 0},
                       [i] { return LoadingFrame(i); }});
    out.push_back({"UIArt/Title", "Title", "the title, \"Pea Party\"", {0, 0, 0, 0}, [] {
                       return Title("Pea Party", 132, 14, 7);
                   }});
    out.push_back({"UIArt/Title_zh", "Title", "the title, \"糖豆派对\"", {0, 0, 0, 0}, [] {
                       return Title("糖豆派对", 150, 30, 3.5f);
                   }});
    out.push_back({"UIArt/Icon", "Title", "the window icon: the bean under a rainbow", {0, 0, 0, 0}, [] {
                       return Icon();
                   }});
    // The desktop's icon theme wants it at smaller sizes too, filtered down from the big one.
    for (int size : {128, 64})
        out.push_back({"UIArt/Icon_" + std::to_string(size),
                       "Title",
                       "the icon at " + std::to_string(size) + " pixels (the desktop's menus)",
                       {0, 0, 0, 0},
                       [size] {
                           Canvas c(size, size);
                           c.Paste(Icon(), vec2(0), size / 256.f);
                           return c;
                       }});
    struct Age {
        int age;
        const char* hex;
    };
    // The usual colours of these marks: green, blue, yellow, red.
    for (Age a : {Age{8, "#3DB16B"}, Age{12, "#2F8FE0"}, Age{16, "#F2B320"}, Age{18, "#E5484D"}})
        out.push_back({"My/Textrues/" + std::to_string(a.age),
                       "Age ratings",
                       "age-rating badge " + std::to_string(a.age) + "+",
                       {0, 0, 0, 0},
                       [a] { return Badge(a.age, a.hex); }});
}

} // namespace uiart
