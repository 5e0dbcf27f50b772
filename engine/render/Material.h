#pragma once
// A material: how a surface looks. Loaded as a resource from "<name>.mat.json":
//
//   { "color": "#FFCC33", "mainTexture": "Textures/belt", "mainTextureOffset": [0, 0],
//     "mainTextureScale": [1, 1], "transparent": false, "unlit": false,
//     "emission": [0, 0, 0], "smoothness": 0.3, "doubleSided": false }
//
// Every key is optional. A transparent material blends by the alpha of colour ×
// texture and is drawn after the opaque ones; an unlit one ignores lights and fog.
// Headless-safe: plain values and a texture reference.
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <string>

namespace pea {

class Material : public Resource {
public:
    Material() = default;
    /// A copy is a separate material with the same values (renderers make one when
    /// game code changes "its" material, so shared materials stay untouched).
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    /// Loads a ".mat.json" file; null with an error line per bad key on failure.
    static std::shared_ptr<Material> LoadFile(const std::string& filePath);

    Color color = Color::white();
    /// Null draws untextured.
    std::shared_ptr<Texture2D> mainTexture;
    /// Added to texture coordinates after scaling, in texture units (1 = one whole texture).
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    bool transparent = false;
    bool unlit = false;
    /// Light the surface gives off by itself (linear colour, added after lighting).
    Color emission = Color::black();
    /// 0 is matte, 1 a tight highlight.
    float smoothness = 0.2f;
    bool doubleSided = false;

    /// The material drawn for a missing one: plain magenta, so a gap in the data shows.
    static const std::shared_ptr<Material>& Missing();
    /// Plain light grey, lit.
    static const std::shared_ptr<Material>& Default();
};

} // namespace pea
