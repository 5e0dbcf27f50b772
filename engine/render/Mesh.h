#pragma once
// A triangle mesh kept on the CPU (positions, normals, texture coordinates,
// indices), uploaded to the GPU lazily by the renderer. The built-in primitives
// have the sizes level designers expect: a 1 m cube, a sphere 1 m across, a
// capsule and a cylinder 2 m tall and 1 m across (along Y), a 10 m plane facing
// up and a 1 m quad facing -Z.
//
// Winding: each triangle's (b - a) × (c - a) points out of the surface (see ClipSpace.h).
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pea {

enum class PrimitiveType { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };
PEA_ENUM(PrimitiveType, None, Cube, Sphere, Capsule, Cylinder, Plane, Quad)

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;

    struct Vertex {
        Vector3 position;
        Vector3 normal;
        Vector2 uv;
        /// Multiplies the material's colour (sRGB values, like the material's).
        Color color = Color::white();
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    /// A run of `indices` drawn with one material: entry i of a renderer's
    /// material list draws sub-mesh i. No sub-meshes means one run of every index.
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    std::vector<SubMesh> subMeshes;
    /// Sub-mesh `i`, or the whole index list when the mesh has fewer (extra
    /// materials then draw the whole mesh again, as layers).
    SubMesh Part(size_t i) const;

    /// Recomputes the bounds; call after editing the vertices, so culling and
    /// the GPU copy follow.
    void Changed();
    /// Local-space bounds: box and the sphere around its centre.
    Vector3 boundsMin{0}, boundsMax{0};
    Vector3 boundsCenter() const { return (boundsMin + boundsMax) * 0.5f; }
    float boundsRadius = 0;

    /// Refills `vertices` and `indices` with what they held; false when it cannot.
    using Reload = std::function<bool(Mesh&)>;
    /// For a mesh that only the renderer reads (a model file's): once the GPU holds it, the
    /// renderer drops the CPU copy, and `reload` brings it back should a new GL context need
    /// it. Bounds and sub-meshes stay.
    void ReleaseAfterUpload(Reload reload) { m_reload = std::move(reload); }
    /// True while the CPU copy is dropped.
    bool released() const { return m_released; }
    /// Renderer side: before uploading, refills a released copy (false, with an error line,
    /// when that fails: the mesh is then empty); after uploading, drops it if allowed.
    bool PrepareUpload() const;
    void Uploaded() const;

    /// The shared mesh of a primitive; null for None.
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type);

    /// GPU copy, managed by the renderer (stale when the GL context generation changed).
    struct Gpu {
        uint32_t vao = 0, vbo = 0, ebo = 0;
        uint64_t generation = 0, version = 0;
    };
    mutable Gpu gpu;
    uint64_t version() const { return m_version; }

private:
    uint64_t m_version = 1;
    Reload m_reload;
    mutable bool m_released = false;
    mutable uint32_t m_indexCount = 0; // of the released index list
};

} // namespace pea
