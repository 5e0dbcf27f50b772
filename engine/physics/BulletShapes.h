#pragma once
// Internal to engine/physics: Bullet shapes for collider dimensions.
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace pea {

class MeshCollider;

/// A mesh collider's triangles, copied so the collider's lists may change freely,
/// and the Bullet objects built over them.
struct MeshShapeData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshShapeData> mesh;
};

/// A shape for `dims`; meshes read their triangles from `mesh`. Sizes below a
/// tenth of a millimetre are raised to it, and box margins shrink for thin boxes
/// so the shape keeps its size. A mesh without triangles gets an empty shape.
BuiltShape BuildShape(const ColliderDims& dims, const MeshCollider* mesh);

/// A shape's half-size along its smallest axis (m), for continuous collision.
float SmallestHalfSize(const ColliderDims& dims);

} // namespace pea
