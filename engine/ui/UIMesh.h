#pragma once
// Geometry a UI graphic hands to the renderer: triangles in the graphic's local
// space (canvas units), texture coordinates 0..1 and a colour per vertex.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace pea {

class GlyphAtlas;
class Texture2D;

/// The texture a graphic samples: a picture, a font's glyph atlas (coverage in
/// alpha, white colour), or neither (plain white).
struct UITexture {
    const Texture2D* texture = nullptr;
    const GlyphAtlas* glyphs = nullptr;
    bool operator==(const UITexture&) const = default;
};

struct UIVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// An axis-aligned quad; uvMin goes with min.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c);
    /// A convex polygon as a fan around its first vertex.
    void AddFan(const UIVertex* v, int count);
    /// Sum of the triangles' areas, canvas units squared (tests and fill checks).
    float Area() const;
};

} // namespace pea
