#pragma once
// A small picture and the shapes drawn on it. Shapes are signed distance
// functions in pixels (negative inside), y down as in the image; drawing turns
// the distance into anti-aliased coverage. Colours are sRGB with straight alpha.
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace uiart {

using glm::vec2;
using glm::vec3;
using glm::vec4;

using Sdf = std::function<float(vec2)>;

vec4 Hex(const char* hex, float alpha = 1);
/// Lighter (k > 0) or darker (k < 0) shade of a colour, keeping alpha.
vec4 Shade(vec4 c, float k);

// Shapes.
Sdf Circle(vec2 c, float r);
Sdf Ellipse(vec2 c, vec2 r);
Sdf RoundBox(vec2 c, vec2 half, float r);
Sdf Capsule(vec2 a, vec2 b, float r);
/// A polyline with round joins, `r` thick on each side.
Sdf Polyline(std::vector<vec2> points, float r);
Sdf Polygon(std::vector<vec2> points);
Sdf Star(vec2 c, float outer, float inner, int points = 5, float degrees = 0);
Sdf Ring(vec2 c, float r, float half);
/// An arc of a ring from a0 to a1 degrees (0 = +x, clockwise on screen since y is down), round ends.
Sdf Arc(vec2 c, float r, float half, float a0, float a1);
Sdf Union(Sdf a, Sdf b);
Sdf Union(std::vector<Sdf> all);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
/// Grows (d > 0) or shrinks a shape.
Sdf Grow(Sdf a, float d);
Sdf Move(Sdf a, vec2 by);

struct Style {
    vec4 fill;
    vec4 outline{0, 0, 0, 0}; // alpha 0: a darker shade of the fill
    float outlineWidth = 6;
    bool shadow = true;
    float shadowDrop = 6;
    float bevel = 8;   // darker band along the bottom; 0 for none
    bool gloss = true; // a soft white highlight on the upper part
    bool flat = false; // no gradient
};

class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return m_w; }
    int height() const { return m_h; }

    void Fill(const Sdf& s, vec4 colour);
    /// Fill with a vertical gradient from `top` at y0 to `bottom` at y1.
    void Gradient(const Sdf& s, vec4 top, vec4 bottom, float y0, float y1);
    /// A soft shadow of the shape.
    void Shadow(const Sdf& s, vec2 offset, float blur, vec4 colour);
    /// The house style: shadow, outline, gradient fill, bottom bevel, gloss.
    void Sticker(const Sdf& s, const Style& style);

    /// A shape from text (UTF-8, FreeType with the CJK font), centred on `c`,
    /// `size` pixels high for a capital; its distance field is exact enough for outlines.
    Sdf Text(const std::string& utf8, vec2 c, float size, float tracking = 0) const;

    /// Draws another canvas with its top-left corner at `at`, scaled by `scale`.
    void Paste(const Canvas& other, vec2 at, float scale = 1);

    bool SavePng(const std::string& path) const;
    vec4 At(int x, int y) const { return m_px[size_t(y) * m_w + x]; }

private:
    int m_w, m_h;
    std::vector<vec4> m_px;
    void Blend(int x, int y, vec4 c);
};

/// Writes "<path>.png" and "<path>.sprite.json"; border is left, bottom, right, top in pixels.
bool Save(const Canvas& c, const std::string& path, glm::ivec4 border = glm::ivec4(0));

} // namespace uiart
