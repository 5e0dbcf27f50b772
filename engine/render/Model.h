#pragma once
// A model: meshes, materials and a node hierarchy, loaded as a resource from a
// glTF 2.0 file ("<path>.glb" or "<path>.gltf"; GltfLoader.h reads them).
//
// A MeshRenderer draws a model whole (`model`), or one node of it (`model` and
// `node`); ModelHierarchy turns the nodes into child objects. A file that cannot
// be read still gives a model (the fallback: a magenta cube), after one error
// line naming the file and the place, so a bad export shows in the level
// instead of stopping the prefab from loading.
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Resources.h"

#include <memory>
#include <string>
#include <vector>

namespace pea {

class Model : public Resource {
public:
    struct Node {
        std::string name;
        /// Index into `nodes`, or -1 for a root. Parents come before their children.
        int parent = -1;
        /// Pose relative to the parent (engine axes).
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
        /// The node's own primitives in the node's space; null for a node without a mesh.
        std::shared_ptr<Mesh> mesh;
        /// One per sub-mesh of `mesh`.
        std::vector<std::shared_ptr<Material>> materials;
    };
    std::vector<Node> nodes;
    /// Every node's primitives placed in the model's space, one sub-mesh per primitive.
    std::shared_ptr<Mesh> mesh;
    /// One per sub-mesh of `mesh`.
    std::vector<std::shared_ptr<Material>> materials;
    /// True for the stand-in given when the file could not be read.
    bool fallback = false;

    /// The index of the first node called `name`, or -1.
    int FindNode(const std::string& name) const;

    /// The stand-in for a broken file: a 1 m magenta cube.
    static std::shared_ptr<Model> Fallback();
    /// Reads a .glb/.gltf file; the fallback (after one error line) when it is broken.
    static std::shared_ptr<Model> LoadFile(const std::string& filePath);

private:
    static void LetMeshesGo(Model& model, const std::string& filePath);
};

} // namespace pea
