/*
 * Builds Bullet collision shapes from scaled collider dimensions. Boxes, spheres and capsules need
 * only the dimensions, while a mesh also needs its triangles, which are copied into data returned
 * beside the shape. The caller must keep that data as long as the shape, because Bullet's mesh
 * objects point into it.
 */
#include "engine/physics/BulletShapes.h"

#include "engine/physics/MeshCollider.h"

#include <algorithm>

namespace pea {

namespace {
constexpr float kMinSize = 1e-4f;
constexpr float kDefaultMargin = 0.04f;
} // namespace

BuiltShape BuildShape(const ColliderDims& d, const MeshCollider* mesh) {
    BuiltShape out;
    switch (d.shape) {
    case ColliderShape::Box: {
        btVector3 half(std::max(d.halfExtents.x, kMinSize), std::max(d.halfExtents.y, kMinSize),
                       std::max(d.halfExtents.z, kMinSize));
        auto box = std::make_unique<btBoxShape>(half);
        // Bullet keeps the margin inside the box; a margin thicker than a quarter of
        // the thinnest side would round a thin plate into a pill.
        float thinnest = std::min({half.x(), half.y(), half.z()});
        // With half-extents 0.5, 0.05 and 0.5 the margin is 0.0125; from a thinnest half-extent of
        // 0.16 upwards it stays at 0.04.
        box->setMargin(std::min(kDefaultMargin, 0.25f * thinnest));
        out.shape = std::move(box);
        break;
    }
    case ColliderShape::Sphere:
        out.shape = std::make_unique<btSphereShape>(std::max(d.radius, kMinSize));
        break;
    case ColliderShape::Capsule: {
        float r = std::max(d.radius, kMinSize);
        // Bullet takes the distance between the cap centres, not the whole length; 0 leaves a
        // sphere.
        float h = 2 * std::max(d.halfHeight, 0.f);
        if (d.axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (d.axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else out.shape = std::make_unique<btCapsuleShape>(r, h);
        break;
    }
    case ColliderShape::Mesh: {
        // An empty shape instead of null lets callers use the result without a special case.
        if (!mesh || mesh->triangles.size() < 3 || !mesh->Problem().empty()) {
            out.shape = std::make_unique<btEmptyShape>();
            break;
        }
        auto data = std::make_unique<MeshShapeData>();
        data->vertices.reserve(mesh->vertices.size() * 3);
        for (const Vector3& v : mesh->vertices) data->vertices.insert(data->vertices.end(), {v.x, v.y, v.z});
        // Both lists must be complete before the array below is built: it stores raw pointers to
        // their elements, so a later reallocation would leave it dangling.
        data->indices = mesh->triangles;
        int triangles = static_cast<int>(data->indices.size() / 3);
        data->array = std::make_unique<btTriangleIndexVertexArray>(
            triangles, data->indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(mesh->vertices.size()), data->vertices.data(),
            3 * static_cast<int>(sizeof(btScalar)));
        data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
        // The tree is built over unscaled vertices and this wrapper applies the scale, so the
        // shape refers to `bvh`, which refers to `array`.
        out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(
            data->bvh.get(), btVector3(d.scale.x, d.scale.y, d.scale.z));
        out.mesh = std::move(data);
        break;
    }
    }
    return out;
}

float SmallestHalfSize(const ColliderDims& d) {
    switch (d.shape) {
    case ColliderShape::Box: return std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
    case ColliderShape::Sphere:
    // A capsule reaches halfHeight + radius along its axis, so its radius is the smallest
    // half-size.
    case ColliderShape::Capsule: return d.radius;
    case ColliderShape::Mesh: return 0;
    }
    return 0;
}

} // namespace pea
