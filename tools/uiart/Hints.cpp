// The eleven first-time hint pictures, at "HintSprite/" + the hint's name: each
// a small scene of what the hint is about.
#include "Art.h"

#include <cmath>

namespace uiart {

namespace {

// The scenes below place their parts with fixed pixel positions for this size, so changing it
// means moving them too.
constexpr int kW = 512, kH = 320;
// The y of the ground line, larger being lower on screen. Figures standing on the grass add a few
// pixels to it, so their feet sit slightly into the hill.
constexpr float kGround = 250;

// Sky, a soft sun, two clouds and a grassy hill, inside a rounded card.
Canvas Scene(const char* sky = "#BFE3FF", const char* grass = "#9EDC8E") {
    Canvas c(kW, kH);
    // The card is inset by 6 px and spans 6 to 506 across and 6 to 314 down. Everything in Scene
    // is clipped to it, but what callers draw later is not, unless they clip it themselves.
    Sdf card = RoundBox(vec2(kW / 2.f, kH / 2.f), vec2(kW / 2.f - 6, kH / 2.f - 6), 36);
    c.Gradient(card, Hex(sky), Hex("#F4FBFF"), 0, kGround);
    c.Fill(Intersect(card, Circle(vec2(440, 60), 34)), Hex("#FFF1A8", 0.9f));
    for (vec2 at : {vec2(110, 70), vec2(330, 48)}) {
        Sdf cloud = Union({Circle(at, 22), Circle(at + vec2(24, 6), 18), Circle(at + vec2(-24, 8), 16),
                           RoundBox(at + vec2(0, 12), vec2(40, 12), 12)});
        c.Fill(Intersect(card, cloud), Hex("#FFFFFF", 0.9f));
    }
    // Points below the wavy line come out negative, hence inside. The edge swings between y = 244
    // and 256; at x = 110 the sine is about 1 and the edge lies at 244. The value is a vertical
    // distance, close to the true one because the slope stays under 0.09.
    Sdf hill = Intersect(card, [](vec2 p) { return kGround - 6 * std::sin(p.x / 70) - p.y; });
    c.Gradient(hill, Hex(grass), Shade(Hex(grass), -0.12f), kGround - 10, kH);
    // Removing a copy shrunk by 5 px leaves a 5 px band just inside the card's edge. It is drawn
    // last so that it covers the ends of the sky and hill.
    c.Fill(Subtract(card, Grow(card, -5)), Hex("#FFFFFF", 0.95f));
    return c;
}

// Only the bevel is switched off: gradient, gloss and shadow keep the defaults of Style, and the
// outline becomes a darker shade of the fill because its alpha stays 0.
Style Flat(const char* hex, float outline = 4) {
    Style s;
    s.fill = Hex(hex);
    s.outlineWidth = outline;
    s.bevel = 0;
    s.shadowDrop = 3;
    return s;
}

// All parts scale with `r`. The hub is drawn last to cover the point where the two hands meet.
void Clock(Canvas& c, vec2 at, float r) {
    c.Sticker(Circle(at, r), Flat("#FFFFFF"));
    c.Fill(Ring(at, r * 0.86f, r * 0.06f), Hex(palette::kPink));
    c.Fill(Capsule(at, at + vec2(0, -r * 0.6f), r * 0.08f), Hex(palette::kInk));
    c.Fill(Capsule(at, at + vec2(r * 0.45f, r * 0.1f), r * 0.08f), Hex(palette::kInk));
    c.Fill(Circle(at, r * 0.12f), Hex(palette::kPink));
}

// Each vec3 packs a centre in x and y and the outer radius in z, so {300, 80, 14} is a
// four-pointed star of radius 14 at (300, 80).
void Sparkles(Canvas& c, std::vector<vec3> at, const char* hex = "#FFE27A") {
    for (vec3 p : at) c.Sticker(Star(vec2(p), p.z, p.z * 0.42f, 4), Flat(hex, 2));
}

// A pickaxe, its head at `at`.
void Pickaxe(Canvas& c, vec2 at, float s, float deg) {
    float a = glm::radians(deg);
    // `d` runs along the head and `n` along the handle, a quarter turn clockwise from it. At 0
    // degrees the handle points straight down; at 20 degrees and scale 1, a head at (380, 130)
    // puts the handle's end near (349, 215).
    vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
    c.Sticker(Capsule(at, at + n * 90.f * s, 7 * s), Flat("#D8A77E"));
    // Both tips are set back 16 units along `n`, which bends the head towards the handle. Drawing
    // it after the handle hides the joint.
    Sdf head = Polyline({at - d * 46.f * s + n * 16.f * s, at, at + d * 46.f * s + n * 16.f * s}, 9 * s);
    c.Sticker(head, Flat("#B8BCD9"));
}

void Rock(Canvas& c, vec2 at, float r, const char* hex = "#C4C0D4") {
    // The union gives the three lumps one common outline. The side lumps reach 1.1 r from the
    // centre, so a rock with r = 60 is 132 px wide before its outline.
    Sdf rock = Union({Ellipse(at, vec2(r, r * 0.75f)),
                      Ellipse(at + vec2(-r * 0.5f, r * 0.2f), vec2(r * 0.6f, r * 0.5f)),
                      Ellipse(at + vec2(r * 0.55f, r * 0.25f), vec2(r * 0.55f, r * 0.45f))});
    Style s = Flat(hex);
    s.bevel = r * 0.12f;
    c.Sticker(rock, s);
}

// "Unlocked": a portal with an open padlock and sparkles; `extra` draws the map's own sign.
Canvas Unlock(const char* glow, const std::function<void(Canvas&)>& extra) {
    // `extra` runs after the portal, lock and sparkles and before the bean. The signs passed in
    // sit around x = 70, left of the portal, whose arch starts at x = 116.
    Canvas c = Scene();
    DrawPortal(c, vec2(200, kGround + 8), 200, glow);
    DrawLock(c, vec2(330, 150), 96, true);
    Sparkles(c, {{300, 80, 14}, {380, 110, 10}, {120, 120, 12}, {360, 200, 8}});
    extra(c);
    DrawBean(c, vec2(420, kGround + 12), 90, palette::kYellow, 0, -8);
    return c;
}

Canvas StartGuide() {
    Canvas c = Scene();
    DrawBean(c, vec2(150, kGround + 14), 140, palette::kYellow, 0, 6);
    const char* colours[] = {palette::kPink, palette::kBlue, palette::kMint, palette::kLilac,
                             palette::kPeach};
    const vec3 beans[] = {{270, 200, -20}, {330, 168, 15}, {390, 206, 40}, {300, 238, -5}, {372, 250, 20}};
    // The z of each entry is the candy's angle in degrees. `colours` and `beans` are read with the
    // same index, so both need an entry for each of the five steps.
    for (int i = 0; i < 5; ++i) DrawCandy(c, vec2(beans[i]), 46, colours[i], beans[i].z);
    Clock(c, vec2(420, 100), 42);
    Sparkles(c, {{250, 120, 12}, {470, 170, 9}});
    return c;
}

Canvas Bridge() {
    Canvas c = Scene("#BFE3FF", "#9EDC8E");
    // A gap in the ground with water below, and one long plank across it.
    c.Fill(RoundBox(vec2(256, 290), vec2(140, 50), 20), Hex("#8FD3F5"));
    c.Fill(RoundBox(vec2(256, 280), vec2(130, 6), 3), Hex("#FFFFFF", 0.6f));
    // The plank spans x = 86 to 426 and the water 116 to 396, so it rests on 30 px of ground at
    // either end. Its top is at y = 243, and the bean's feet are placed at 244 to stand on it.
    c.Sticker(RoundBox(vec2(256, kGround + 2), vec2(170, 9), 5), Flat("#E2B48A"));
    for (float x : {150.f, 256.f, 362.f})
        c.Fill(Capsule(vec2(x, kGround - 4), vec2(x, kGround + 8), 1.5f), Hex("#C0916A"));
    DrawBean(c, vec2(220, kGround - 6), 96, palette::kYellow, 0, 10);
    DrawFlag(c, vec2(440, kGround + 4), 120, palette::kPink);
    return c;
}

Canvas LaserCube() {
    Canvas c = Scene("#BFE3FF", "#9EDC8E");
    // A tall glassy water cube with red laser beams across, and a bean dropping in.
    Sdf cube = RoundBox(vec2(300, 190), vec2(120, 100), 22);
    // Alpha below 1 lets the scenery show through the water.
    c.Gradient(cube, Hex("#A9E2FA", 0.85f), Hex("#6FC3EF", 0.9f), 90, 290);
    c.Fill(Subtract(cube, Grow(cube, -5)), Hex("#FFFFFF", 0.8f));
    // Each beam is drawn twice, first a wide translucent glow and then a thin solid core on top.
    // The beams rise 16 px from left to right and end 10 px short of the cube's sides.
    for (float y : {150.f, 210.f, 262.f}) {
        c.Fill(Capsule(vec2(190, y), vec2(410, y - 16), 6), Hex("#FF5C7A", 0.35f));
        c.Fill(Capsule(vec2(190, y), vec2(410, y - 16), 2.5f), Hex("#FF3355"));
    }
    // The negative squash stretches the body from 84 to about 94 px high. The feet at y = 120 are
    // already below the cube's top at 90, so the bean is drawn after the cube to stay visible.
    DrawBean(c, vec2(300, 120), 84, palette::kYellow, -0.4f, 0);
    c.Fill(Polyline({vec2(280, 30), vec2(280, 14)}, 3), Hex("#FFFFFF", 0.8f));
    c.Fill(Polyline({vec2(320, 34), vec2(320, 18)}, 3), Hex("#FFFFFF", 0.8f));
    // A "no" sign on the beam.
    c.Sticker(Circle(vec2(110, 130), 36), Flat("#FFFFFF"));
    c.Fill(Ring(vec2(110, 130), 30, 6), Hex("#FF3355"));
    // The slash is centred on the sign and reaches about 31 px each way, enough to meet the ring
    // of radius 30.
    c.Fill(Capsule(vec2(88, 108), vec2(132, 152), 5), Hex("#FF3355"));
    c.Fill(Capsule(vec2(90, 130), vec2(130, 130), 3), Hex("#FF5C7A", 0.7f));
    return c;
}

Canvas Mining() {
    Canvas c = Scene("#D7E9FF", "#C9B48F");
    Rock(c, vec2(150, 220), 60);
    Rock(c, vec2(380, 214), 66, "#B4AFC6");
    // A rock broken open with a bean treasure glowing in it.
    Rock(c, vec2(270, 236), 46, "#CFCADE");
    // The order builds the treasure up: rock, translucent glow, then the candy at the glow's
    // centre.
    c.Fill(Circle(vec2(270, 226), 34), Hex("#FFF1A8", 0.7f));
    DrawCandy(c, vec2(270, 226), 44, palette::kPink, -15);
    Sparkles(c, {{236, 186, 10}, {306, 192, 12}, {280, 160, 8}});
    Pickaxe(c, vec2(380, 130), 1.0f, 20);
    DrawBean(c, vec2(460, kGround + 10), 84, palette::kYellow, 0, -10);
    return c;
}

// An obstacle course: swinging bar, bumps and a finish flag.
Canvas Course(bool hard) {
    Canvas c = Scene(hard ? "#FFD9C7" : "#BFE3FF", hard ? "#FFC29A" : "#9EDC8E");
    // Platforms at three heights.
    c.Sticker(RoundBox(vec2(110, 232), vec2(70, 14), 10), Flat("#8ED9A4"));
    // The platforms climb in steps of 32 px, with tops at 218, 186 and 154. The bean at y = 220
    // and the flag at 156 each sit 2 px into theirs, so moving a platform means moving what stands
    // on it.
    c.Sticker(RoundBox(vec2(260, 200), vec2(60, 14), 10), Flat("#8ED9A4"));
    c.Sticker(RoundBox(vec2(410, 168), vec2(70, 14), 10), Flat("#8ED9A4"));
    // A spinning bar over the middle platform.
    c.Sticker(Capsule(vec2(260, 120), vec2(260, 180), 6), Flat("#B8BCD9"));
    c.Sticker(Capsule(vec2(190, 110), vec2(330, 130), 10), Flat(hard ? "#FF6B7A" : palette::kPink));
    // The two motion arcs lie half a turn apart at radius 92, clear of the bar, whose ends reach
    // about 81 px from the pivot.
    c.Fill(Arc(vec2(260, 120), 92, 3, 200, 240), Hex("#FFFFFF", 0.8f));
    c.Fill(Arc(vec2(260, 120), 92, 3, 20, 60), Hex("#FFFFFF", 0.8f));
    // Each spike is 16 px wide and the step is also 16, so neighbours share a base corner and the
    // row runs from x = 330 to 410.
    if (hard) {
        // Spikes and a warning triangle.
        for (int i = 0; i < 5; ++i)
            c.Sticker(Polygon({vec2(330 + i * 16, kGround + 10), vec2(338 + i * 16, kGround - 12),
                               vec2(346 + i * 16, kGround + 10)}),
                      Flat("#B8BCD9", 2));
        c.Sticker(Polygon({vec2(70, 150), vec2(100, 96), vec2(130, 150)}), Flat("#FFCB4F"));
        c.Fill(Capsule(vec2(100, 112), vec2(100, 130), 4), Hex(palette::kInk));
        c.Fill(Circle(vec2(100, 140), 4), Hex(palette::kInk));
    }
    DrawBean(c, vec2(110, 220), 72, palette::kYellow, 0, 8);
    DrawFlag(c, vec2(440, 156), 96, hard ? "#FF6B7A" : palette::kPink);
    return c;
}

Canvas Hidden() {
    Canvas c = Scene("#D9CCFF", "#B7E3A8");
    // Balls rolling in from the side to dodge, and a path of beans to the flag.
    const char* colours[] = {palette::kPink, palette::kBlue, palette::kYellow};
    // Here z is the radius. It also sets the bevel and how far out the streaks start.
    const vec3 balls[] = {{380, 214, 30}, {300, 150, 22}, {430, 120, 18}};
    for (int i = 0; i < 3; ++i) {
        Style s = Flat(colours[i]);
        s.bevel = balls[i].z * 0.2f;
        c.Sticker(Circle(vec2(balls[i]), balls[i].z), s);
        // The streaks trail on the right, from 10 to 34 px beyond the ball's edge, so the balls
        // read as rolling left towards the bean. For the first ball, whose edge is at x = 410, the
        // streak runs from 420 to 444.
        c.Fill(
            Polyline({vec2(balls[i]) + vec2(balls[i].z + 10, -6), vec2(balls[i]) + vec2(balls[i].z + 34, -6)},
                     3),
            Hex("#FFFFFF", 0.8f));
    }
    DrawBean(c, vec2(170, kGround + 6), 100, palette::kYellow, -0.2f, -12);
    c.Sticker(Circle(vec2(86, 104), 30), Flat(palette::kLilac));
    // Text only returns a shape; it needs Fill to appear, and must come after the disc it sits on.
    c.Fill(c.Text("?", vec2(86, 104), 36), vec4(1));
    DrawFlag(c, vec2(470, kGround + 4), 90, palette::kMint);
    return c;
}

Canvas Cleared() {
    Canvas c = Scene("#FFE9B8", "#9EDC8E");
    // Rays behind a trophy, the bean cheering, and the reward portal opening.
    for (int i = 0; i < 12; ++i) {
        // Twelve rays start 30 degrees apart and are 14 wide, which leaves gaps of 16 degrees
        // around the full circle.
        float a0 = 30.f * i, a1 = a0 + 14;
        vec2 o(200, 150);
        std::vector<vec2> ray{o};
        for (float a : {a0, a1})
            ray.push_back(o + vec2(std::cos(glm::radians(a)), std::sin(glm::radians(a))) * 260.f);
        // A ray is a triangle reaching 260 px from the trophy, far past the picture's top. The
        // clip box has the same extent as the scene's card and keeps the rays out of the margin.
        c.Fill(Intersect(RoundBox(vec2(256, 160), vec2(250, 154), 32), Polygon(ray)), Hex("#FFFFFF", 0.35f));
    }
    Style gold = Flat("#FFCB4F");
    gold.bevel = 8;
    // Cup, handles, stem and base overlap one another, so the union has no gaps and gets a single
    // outline. Much of each handle ring disappears into the cup.
    c.Sticker(Union({Polygon({vec2(150, 70), vec2(250, 70), vec2(236, 150), vec2(164, 150)}),
                     Ring(vec2(150, 100), 22, 7), Ring(vec2(250, 100), 22, 7),
                     RoundBox(vec2(200, 168), vec2(10, 20), 4), RoundBox(vec2(200, 196), vec2(40, 12), 6)}),
              gold);
    c.Sticker(Star(vec2(200, 108), 24, 10), Flat("#FFFFFF", 2));
    DrawPortal(c, vec2(390, kGround + 8), 170, "#FFE27A");
    DrawBean(c, vec2(110, kGround + 14), 96, palette::kYellow, -0.15f, 0);
    Sparkles(c, {{60, 70, 14}, {300, 60, 12}, {470, 90, 10}, {320, 150, 9}}, "#FFFFFF");
    return c;
}

} // namespace

// Appends to `out` and leaves existing entries alone. No picture is drawn here: each entry stores
// a function that draws it when called. Scenes that take arguments are wrapped in lambdas that
// capture nothing, so they stay valid after this returns.
void AddHints(std::vector<Picture>& out) {
    auto add = [&](const char* name, const char* what, std::function<Canvas()> f) {
        out.push_back({std::string("HintSprite/") + name, "Hint pictures", what, {0, 0, 0, 0}, std::move(f)});
    };
    add("开始引导", "start guide: the bean, candy beans and a clock", StartGuide);
    add("解锁水立方", "water-cube map unlocked: open lock by a portal, a water drop", [] {
        return Unlock("#8FD3F5", [](Canvas& c) {
            Style s = Flat("#8FD3F5");
            // The triangle's base lies 12 px above the circle's centre, where the circle is about
            // 23 px wide on each side against the triangle's 22, so the two join into a drop
            // almost without a step.
            c.Sticker(
                Union(Circle(vec2(70, 200), 26), Polygon({vec2(48, 188), vec2(70, 146), vec2(92, 188)})), s);
        });
    });
    add("解锁挖矿", "mining map unlocked: open lock by a portal, a pickaxe",
        [] { return Unlock("#FFE27A", [](Canvas& c) { Pickaxe(c, vec2(70, 170), 0.7f, -30); }); });
    add("解锁硬核闯关", "hard-core course unlocked: open lock by a portal, a flame", [] {
        return Unlock("#FFB38A", [](Canvas& c) {
            Sdf flame =
                Union(Circle(vec2(70, 206), 24),
                      Polygon({vec2(46, 200), vec2(62, 150), vec2(74, 170), vec2(86, 140), vec2(94, 200)}));
            c.Sticker(flame, Flat("#FF8A5C"));
            // The inner flame is a plain fill, without outline or shadow, and goes on top of the
            // sticker.
            c.Fill(Union(Circle(vec2(70, 212), 12), Polygon({vec2(58, 210), vec2(70, 182), vec2(82, 210)})),
                   Hex("#FFE27A"));
        });
    });
    add("解锁隐藏地图", "hidden map unlocked: open lock by a portal, a question mark", [] {
        return Unlock("#D9CCFF", [](Canvas& c) {
            c.Sticker(Circle(vec2(70, 186), 30), Flat(palette::kLilac));
            c.Fill(c.Text("?", vec2(70, 186), 34), vec4(1));
        });
    });
    add("独木桥提示", "single-plank bridge: a plank over water to the flag", Bridge);
    add("水立方提示", "water cube: jump down, keep off the red lasers", LaserCube);
    add("挖矿提示", "mining: break the rocks to find the hidden beans", Mining);
    add("硬核闯关提示", "hard-core course: spinning bar, spikes, the flag", [] { return Course(true); });
    add("隐藏地图提示", "hidden map: dodge the rolling balls to the flag", Hidden);
    add("通关提示", "level cleared: trophy, rays and the reward portal", Cleared);
}

} // namespace uiart
