#pragma once
// An axis-aligned rectangle: the corner with the smallest coordinates and a size.
// Used for sprite rectangles (texture pixels), camera viewports (0..1 of the
// screen) and UI rectangles (canvas units); y is up in all of them.
#include "engine/core/Field.h"
#include "engine/core/Math.h"

namespace pea {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included, so a point on the border of a touch area counts as inside.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

/// Rects read and write as [x, y, width, height].
template <> struct FieldTraits<Rect> {
    static std::string Kind() { return "Rect"; }
    static void Read(Rect& v, const Json& j, FieldReader& r) {
        float f[4];
        if (detail::ReadFloats(j, f, 4, r, "a rect [x, y, width, height]")) v = Rect(f[0], f[1], f[2], f[3]);
    }
    static Json Write(const Rect& v, FieldWriter&) { return Json::array({v.x, v.y, v.width, v.height}); }
};

} // namespace pea
