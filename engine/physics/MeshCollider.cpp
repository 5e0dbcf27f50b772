/*
 * Keeps a triangle mesh as a collider and hands its surface out in world space. Problem() is the
 * shared gate: SetTriangles rolls back on its verdict, and AppendWorldTriangles emits nothing.
 * Dims passes on only the shape kind and scale, so changed geometry is signalled through
 * m_revision and ShapeChanged().
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace pea {

PEA_REGISTER(MeshCollider) {
    t.Field("vertices", &MeshCollider::vertices);
    t.Field("triangles", &MeshCollider::triangles);
}

std::string MeshCollider::Problem() const {
    // Empty lists pass, since 0 % 3 is 0 and neither loop runs.
    if (triangles.size() % 3 != 0)
        return "triangles holds " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size())
            return "triangles[" + std::to_string(i) + "] = " + std::to_string(triangles[i]) +
                   " is not a vertex index (" + std::to_string(vertices.size()) + " vertices)";
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y) || !std::isfinite(vertices[i].z))
            return "vertices[" + std::to_string(i) + "] is not finite";
    return {};
}

bool MeshCollider::SetTriangles(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
    // Problem() reads the members, so the new lists go in first; the parameters hold the old ones
    // until a second swap restores them.
    std::swap(vertices, newVertices);
    std::swap(triangles, newTriangles);
    if (std::string problem = Problem(); !problem.empty()) {
        std::swap(vertices, newVertices);
        std::swap(triangles, newTriangles);
        Log::Error("MeshCollider on \"{}\": {}; mesh not changed", name(), problem);
        return false;
    }
    // A rejected mesh never gets here, so its revision stays as it was.
    ++m_revision;
    ShapeChanged();
    return true;
}

ColliderDims MeshCollider::Dims(const Vector3& scale) const {
    ColliderDims d;
    d.shape = ColliderShape::Mesh;
    d.scale = scale;
    return d;
}

void MeshCollider::AppendWorldTriangles(std::vector<Vector3>& out) const {
    if (!Problem().empty()) return;
    const Matrix4& m = transform()->localToWorldMatrix();
    // A mirroring scale turns the triangles inside out; swap two corners to keep them facing out.
    bool mirrored = glm::determinant(Matrix4(m)) < 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        // The 1 as fourth component makes the matrix's translation apply.
        Vector3 a = Vector3(m * Vector4(vertices[triangles[i]], 1));
        Vector3 b = Vector3(m * Vector4(vertices[triangles[i + 1]], 1));
        Vector3 c = Vector3(m * Vector4(vertices[triangles[i + 2]], 1));
        // With scale (-1, 1, 1) the determinant is -1, so (a, b, c) goes out as (a, c, b).
        if (mirrored) std::swap(b, c);
        out.insert(out.end(), {a, b, c});
    }
}

} // namespace pea
