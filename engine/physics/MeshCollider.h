#pragma once
// A triangle-mesh collider for static level geometry (and kinematic bodies):
// `vertices` in local coordinates and `triangles` as three indices each into
// them. Scaled by the object's world scale. A mesh collider on a dynamic rigid
// body takes no part in its collisions (a triangle soup has no inside).
//
// Scene data may set both lists; at run time use SetTriangles, which checks the
// data and lets the physics world rebuild the shape at the next physics step
// (it calls ShapeChanged).
#include "engine/physics/Collider.h"

#include <cstdint>
#include <string>

namespace pea {

class MeshCollider final : public Collider {
    PEA_COMPONENT(MeshCollider, Collider)

    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    /// Replaces the mesh. Returns false and logs why (keeping the old mesh) when an
    /// index is out of range, the index count is not a multiple of three or a
    /// vertex is not finite.
    bool SetTriangles(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
    /// Empty when the lists are usable, else what is wrong with them.
    std::string Problem() const;
    /// Bumped by SetTriangles; the physics world compares it to rebuild the shape.
    uint64_t revision() const { return m_revision; }

    ColliderDims Dims(const Vector3& scale) const override;
    void AppendWorldTriangles(std::vector<Vector3>& out) const override;

private:
    uint64_t m_revision = 0;
};

} // namespace pea
