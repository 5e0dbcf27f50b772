#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace pea {

// The header names this struct a friend, which lets the registration below reach the private list.
struct MeshRendererFields {
    static auto Materials() { return &MeshRenderer::m_materials; }
};

PEA_REGISTER(MeshRenderer) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("model", &MeshRenderer::model);
    t.Field("node", &MeshRenderer::node);
    t.Field("materials", MeshRendererFields::Materials());
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::OnClone(const Component& original) {
    auto& o = static_cast<const MeshRenderer&>(original);
    // m_mesh is not a registered field, so it is carried over by hand.
    m_mesh = o.m_mesh;
    // A clone gets its own copies of the materials the original had made its own,
    // so the two never share a change; assets stay shared.
    m_owned.assign(m_materials.size(), false);
    for (size_t i = 0; i < m_materials.size() && i < o.m_owned.size(); ++i)
        if (o.m_owned[i] && m_materials[i]) {
            m_materials[i] = std::make_shared<Material>(*m_materials[i]);
            m_owned[i] = true;
        }
}

const Model::Node* MeshRenderer::ModelNode() const {
    if (!model || node.empty()) return nullptr;
    NodeCache& c = m_nodeCache;
    // Searches again only when the model or the name changes. A failed search is cached as -1 too,
    // so the error is logged once per change, not on every call.
    if (c.model != model.get() || c.node != node) {
        c.model = model.get();
        c.node = node;
        c.index = model->FindNode(node);
        if (c.index < 0)
            Log::Error("MeshRenderer on \"{}\": model \"{}\" has no node \"{}\"", gameObject()->name(),
                       model->resourcePath, node);
    }
    return c.index >= 0 ? &model->nodes[c.index] : nullptr;
}

const std::shared_ptr<Mesh>& MeshRenderer::sharedMesh() const {
    // A mesh set in code wins over the model, and the model over the primitive.
    if (m_mesh) return m_mesh;
    if (model) {
        if (node.empty()) return model->mesh;
        if (const Model::Node* n = ModelNode(); n && n->mesh) return n->mesh;
        // A node that is not there (or has no mesh) shows as the missing-model cube.
        static const auto missing = Model::Fallback();
        // Returned by reference, so the fallback has to be static to outlive the call.
        return missing->mesh;
    }
    return Mesh::Primitive(mesh);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::sharedMaterials() const {
    if (!m_materials.empty() || !model) return m_materials;
    if (node.empty()) return model->materials;
    // The same test as in sharedMesh, so the fallback cube and its magenta material appear
    // together.
    if (const Model::Node* n = ModelNode(); n && n->mesh) return n->materials;
    static const auto missing = Model::Fallback();
    return missing->materials;
}

std::shared_ptr<Material> MeshRenderer::material() {
    // Checked first so that entry 0 exists; the call below copies every entry, not just the first.
    if (sharedMaterials().empty()) return nullptr;
    return materials()[0];
}

void MeshRenderer::material(std::shared_ptr<Material> m) {
    // Takes the model's whole list first: with three parts, replacing the first leaves the other
    // two with the model's materials.
    if (m_materials.empty() && model) {
        m_materials = sharedMaterials();
        m_owned.assign(m_materials.size(), false);
    }
    if (m_materials.empty()) {
        materials({std::move(m)});
        return;
    }
    m_materials[0] = std::move(m);
    m_owned.resize(m_materials.size(), false);
    // The new material counts as shared until material() or materials() is next read, which copies
    // it.
    m_owned[0] = false;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    // Asked to change a model's materials: start from the model's own.
    if (m_materials.empty() && model) {
        m_materials = sharedMaterials();
        m_owned.assign(m_materials.size(), false);
    }
    // Registration exposes m_materials without m_owned, so the flags may be short; added ones
    // start as not owned.
    m_owned.resize(m_materials.size(), false);
    for (size_t i = 0; i < m_materials.size(); ++i)
        if (!m_owned[i] && m_materials[i]) {
            m_materials[i] = std::make_shared<Material>(*m_materials[i]);
            m_owned[i] = true;
        }
    return m_materials;
}

void MeshRenderer::materials(std::vector<std::shared_ptr<Material>> list) {
    m_materials = std::move(list);
    m_owned.assign(m_materials.size(), false);
}

Vector4 MeshRenderer::worldBoundingSphere() const {
    const auto& m = sharedMesh();
    // PrimitiveType::None has no mesh; its sphere is a point at the object's position.
    if (!m) return Vector4(transform()->position(), 0);
    const Matrix4& w = transform()->localToWorldMatrix();
    Vector3 c = Vector3(w * Vector4(m->boundsCenter(), 1));
    // The columns' lengths are the scales along the axes. The largest is used so the long axis
    // stays covered: scale (1, 3, 2) turns a cube's 0.87 into about 2.6.
    float s = std::max({glm::length(Vector3(w[0])), glm::length(Vector3(w[1])), glm::length(Vector3(w[2]))});
    return Vector4(c, m->boundsRadius * s);
}

bool MeshRenderer::SegmentCrossesBounds(const Vector3& a, const Vector3& b) const {
    const auto& m = sharedMesh();
    if (!m) return false;
    // Cheap first: the bounding sphere against the segment.
    const Vector4 sphere = worldBoundingSphere();
    const Vector3 c(sphere), ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? Clamp01(glm::dot(c - a, ab) / len2) : 0;
    if (glm::distance(a + ab * t, c) > sphere.w) return false;
    // Then the box, by slabs in the mesh's own space.
    const Matrix4 toLocal = glm::inverse(transform()->localToWorldMatrix());
    const Vector3 p = Vector3(toLocal * Vector4(a, 1)), d = Vector3(toLocal * Vector4(b, 1)) - p;
    float t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < 1e-8f) {
            if (p[k] < m->boundsMin[k] || p[k] > m->boundsMax[k]) return false;
            continue;
        }
        float e0 = (m->boundsMin[k] - p[k]) / d[k], e1 = (m->boundsMax[k] - p[k]) / d[k];
        if (e0 > e1) std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1) return false;
    }
    return true;
}

void MeshRenderer::OnEnable() { Engine::Current().System<RenderSystem>().Register(this); }
void MeshRenderer::OnDisable() { Engine::Current().System<RenderSystem>().Unregister(this); }

} // namespace pea
