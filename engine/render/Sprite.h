#pragma once
// A sprite: a rectangle of a texture with a pivot, a nine-slice border and a
// pixels-per-unit scale. Loaded as a resource from a PNG; an optional file beside
// it, "<name>.sprite.json", sets the other values:
//
//   { "rect": [x, y, w, h], "pivot": [0.5, 0.5], "border": [left, bottom, right, top],
//     "pixelsPerUnit": 100, "filter": "Bilinear" }
//
// Rect and border are texture pixels with the origin at the bottom-left; the pivot
// is a fraction of the rect. Headless-safe: only the texture's GPU copy needs GL.
#include "engine/core/Rect.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <string>

namespace pea {

class Sprite : public Resource {
public:
    /// A sprite over `rect` of `texture` (the whole texture when rect is empty).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f,
                                          Vector4 border = Vector4(0));
    /// Loads a PNG and its optional ".sprite.json"; null with an error line on failure.
    static std::shared_ptr<Sprite> LoadFile(const std::string& filePath);

    std::shared_ptr<Texture2D> texture;
    /// Pixels of the texture, origin bottom-left.
    Rect rect;
    /// Fraction of the rect (0,0 bottom-left .. 1,1 top-right).
    Vector2 pivot{0.5f, 0.5f};
    /// Nine-slice insets in pixels: left, bottom, right, top (x, y, z, w).
    Vector4 border{0};
    float pixelsPerUnit = 100.f;

    /// The rect in texture coordinates: (uMin, vMin, uMax, vMax).
    Vector4 uv() const;
    /// Size in world units (rect size / pixelsPerUnit).
    Vector2 unitSize() const;
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

} // namespace pea
