#pragma once
// MeshRenderer: draws a mesh with a list of materials at its object's pose.
//
// The mesh is a primitive (`mesh`), or a model resource (`model`, a glTF file
// under Resources/) drawn whole or, with `node`, only that node's own mesh in
// the node's space. A model brings its own materials, one per sub-mesh; a
// non-empty `materials` list replaces that list (one entry per part).
//
// `enabled` is the component's own switch: a disabled renderer, or one on an
// inactive object, is not drawn. Each entry of the material list draws the mesh
// once (a mesh with no sub-meshes takes extra materials as extra layers); an
// empty list draws nothing; an empty entry draws the missing-material magenta.
//
// material()/materials() hand out this renderer's own copies, made on first
// access, so a change (a scrolling texture offset) stays on this renderer;
// sharedMaterial()/sharedMaterials() are the assets themselves.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"

#include <memory>
#include <vector>

namespace pea {

class MeshRenderer : public Component {
    PEA_COMPONENT(MeshRenderer, Component)

    MeshRenderer() = default;

    /// The mesh drawn: a primitive, unless a model is named or a mesh was set in code with SetMesh.
    PrimitiveType mesh = PrimitiveType::Cube;
    /// A model resource ("Models/Bean"); wins over `mesh`.
    std::shared_ptr<Model> model;
    /// With a model: the name of the one node drawn ("" draws the whole model).
    std::string node;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Light this renderer gives off on top of its materials' own (linear colour, added
    /// after lighting), without copying its materials: a trap's warning pulse.
    Color glow = Color::black();
    /// Opacity, 0 to 1: below 1 every material of the renderer is drawn blended, at this
    /// fraction of its own alpha (a model faded out of the camera's way); 0 is not drawn.
    float fade = 1;

    const std::shared_ptr<Mesh>& sharedMesh() const;
    /// A mesh made in code (null goes back to the primitive).
    void SetMesh(std::shared_ptr<Mesh> m) { m_mesh = std::move(m); }

    /// First material, as this renderer's own copy (null when the list is empty).
    std::shared_ptr<Material> material();
    /// Replaces the first entry (or makes a list of one).
    void material(std::shared_ptr<Material> m);
    /// Every entry as this renderer's own copy.
    const std::vector<std::shared_ptr<Material>>& materials();
    /// Replaces the whole list.
    void materials(std::vector<std::shared_ptr<Material>> list);
    std::shared_ptr<Material> sharedMaterial() const {
        const auto& list = sharedMaterials();
        return list.empty() ? nullptr : list[0];
    }
    void sharedMaterial(std::shared_ptr<Material> m) { material(std::move(m)); }
    /// The list as set, or the model's (node's) own materials while none is set.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const;
    void sharedMaterials(std::vector<std::shared_ptr<Material>> list) { materials(std::move(list)); }

    /// World-space bounding sphere (centre, radius), from the mesh and the transform.
    Vector4 worldBoundingSphere() const;
    /// Whether the segment from `a` to `b` (world points) passes through the mesh's bounding
    /// box, taken in the renderer's own frame so a turned or stretched model keeps its shape.
    bool SegmentCrossesBounds(const Vector3& a, const Vector3& b) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnClone(const Component& original) override;

    /// Slot in the render system's list; -1 while not registered.
    int renderIndex = -1;

private:
    friend struct MeshRendererFields;
    std::vector<std::shared_ptr<Material>> m_materials;
    // Which entries are already this renderer's own copies.
    std::vector<bool> m_owned;
    std::shared_ptr<Mesh> m_mesh;
    // The node looked up last, so a frame does not search names.
    struct NodeCache {
        const Model* model = nullptr;
        std::string node;
        int index = -1;
    };
    mutable NodeCache m_nodeCache;
    const Model::Node* ModelNode() const;
};

} // namespace pea
