#pragma once
// glTF 2.0 to Model (tinygltf parses, we check and convert).
//
// Read: triangle primitives with POSITION, NORMAL (flat normals when missing),
// TEXCOORD_0 and COLOR_0, indexed or not; materials' base colour factor and
// texture, emissive factor, roughness, alpha mode BLEND, double-sidedness and
// KHR_materials_unlit; the node tree of the default scene with TRS or matrix
// poses. Buffers must travel inside the file (.glb, or data: URIs in .gltf):
// nothing here opens another file. Images named by an external URI are handed to
// the caller's resolver; embedded ones are decoded here.
//
// glTF is right-handed with the model's front toward +Z; our axes are
// left-handed with +X to the right, so X is mirrored (and triangle winding
// reversed) on the way in. Colours in glTF are linear; ours are sRGB values, so
// factors and vertex colours are converted.
#include "engine/render/Model.h"
#include "engine/render/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pea {

struct GltfResult {
    /// Null exactly when `error` is set.
    std::shared_ptr<Model> model;
    /// One line: "<name>: <where in the file>: <what>".
    std::string error;
};

/// Gives the texture for an image URI of the file (relative to it), or null.
using GltfTextureResolver = std::function<std::shared_ptr<Texture2D>(const std::string& uri)>;

/// Parses a whole .glb or .gltf file held in memory. `name` prefixes the error
/// line. Never throws, never touches the file system: safe for any bytes.
GltfResult ParseGltf(const uint8_t* data, size_t size, const std::string& name,
                     const GltfTextureResolver& textures = {});

} // namespace pea
