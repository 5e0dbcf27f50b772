#pragma once
// A model being built and its glTF 2.0 binary (.glb) writer. The writer turns
// engine axes into glTF's (X mirrored, winding reversed) and sRGB colours into
// linear ones, and writes the same bytes for the same model every time.
#include "Geometry.h"

#include <deque>
#include <string>
#include <vector>

namespace models {

struct MaterialDef {
    std::string name;
    vec4 color{1, 1, 1, 1}; // sRGB, alpha
    float roughness = 0.7f;
    vec3 emission{0}; // sRGB
    bool blend = false;
    bool doubleSided = false;
    bool unlit = false;
    /// A picture under Resources/ by resource path ("Textures/BeltStripes"), or "".
    std::string texture;
};

struct NodeDef {
    std::string name;
    vec3 position{0};
    vec3 euler{0}; // degrees, engine order
    vec3 scale{1};
    // Deques: a Shaper holds on to its primitive while others are added.
    std::deque<Primitive> primitives; // the node's own mesh (may be empty)
    std::vector<int> children;
};

class ModelDef {
public:
    std::vector<MaterialDef> materials;
    /// nodes[0] is the root.
    std::deque<NodeDef> nodes;
    /// Texture coordinates are written only for models meant to take textures
    /// (floors), or whose materials have one, which keeps the others small.
    bool uvs = false;

    ModelDef() {
        nodes.emplace_back();
        nodes.back().name = "root";
    }
    /// A material by name, added on first use; returns its index.
    int Material(const MaterialDef& m);
    /// A child node of `parent`; returns its index.
    int Node(const std::string& name, int parent = 0, vec3 position = vec3(0), vec3 euler = vec3(0));
    /// The primitive of `node` drawn with `material` (made on first use).
    Primitive& Prim(int node, int material);
    /// A shaper drawing into Prim(node, material).
    Shaper Shape(int node, int material) { return Shaper(Prim(node, material)); }
};

/// The .glb bytes of a model stored at resource path `path` (pictures are named relative to it).
std::vector<uint8_t> WriteGlb(const ModelDef& model, const std::string& path);

} // namespace models
