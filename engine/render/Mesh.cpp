#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include "engine/render/GlContext.h"

#include "engine/render/Gl.h" // freeing the GPU copy

#include <array>
#include <cmath>

namespace pea {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    Mesh& m;
    uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        m.vertices.push_back({p, n, uv});
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    // Orders each triangle so its face normal agrees with the vertex normals:
    // the generators then need not get every winding right by hand.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto &A = m.vertices[a], &B = m.vertices[b], &C = m.vertices[c];
        Vector3 face = Cross(B.position - A.position, C.position - A.position);
        if (glm::dot(face, face) < 1e-14f) return; // degenerate (poles)
        // The summed vertex normals give the outward side. A negative dot product means the
        // triangle faces inwards, and swapping two corners turns it round. The normals must
        // therefore be right before Tri is called.
        if (Dot(face, A.normal + B.normal + C.normal) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A rows × cols grid of vertices from f(u, v) → (position, normal), u and v in 0..1.
    template <class F> void Grid(int cols, int rows, F f) {
        // Indices are offset by what the mesh already holds, so several grids can share one mesh,
        // as in the capsule.
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        // Both loops include the end, giving (cols + 1) × (rows + 1) vertices. On a round shape
        // the last column repeats the first one's positions with u = 1, so the texture does not
        // run backwards across the seam.
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                float u = float(c) / cols, v = float(r) / rows;
                auto [p, n] = f(u, v);
                Add(p, n, {u, v});
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // With 24 columns a row holds 25 vertices, so the first cell is 0, 1, 26, 25,
                // going round its edge.
                uint32_t i0 = base + r * (cols + 1) + c;
                Quad(i0, i0 + 1, i0 + cols + 2, i0 + cols + 1);
            }
    }
    // A flat cap as a fan round its centre. The rim gets vertices of its own with the cap's
    // normal, so the edge against a cylinder's side stays sharp. For 24 segments that is 1 + 25
    // vertices and 24 triangles.
    void Disc(float y, float radius, int segments, bool up) {
        Vector3 n = up ? Vec3::up : Vec3::down;
        uint32_t centre = Add({0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * i / segments;
            Add({std::sin(a) * radius, y, std::cos(a) * radius}, n,
                {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
        }
        for (int i = 0; i < segments; ++i) Tri(centre, first + i, first + i + 1);
    }
};

std::shared_ptr<Mesh> MakeCube() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    const Vector3 normals[6] = {Vec3::right, Vec3::left, Vec3::up, Vec3::down, Vec3::forward, Vec3::back};
    // Four separate vertices per face, 24 in all, because each corner needs a different normal on
    // each of its three faces.
    for (const Vector3& n : normals) {
        // Two axes across the face.
        Vector3 t = std::fabs(n.y) > 0.5f ? Vec3::right : Vec3::up;
        // t must not be parallel to n, or this product would be zero and the face would collapse;
        // hence the other axis for the top and bottom.
        Vector3 s = Cross(t, n);
        Vector3 c = n * 0.5f;
        uint32_t i0 = b.Add(c - s * 0.5f - t * 0.5f, n, {0, 0});
        uint32_t i1 = b.Add(c + s * 0.5f - t * 0.5f, n, {1, 0});
        uint32_t i2 = b.Add(c + s * 0.5f + t * 0.5f, n, {1, 1});
        uint32_t i3 = b.Add(c - s * 0.5f + t * 0.5f, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return m;
}

std::shared_ptr<Mesh> MakeSphere(float radius, int cols, int rows) {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    b.Grid(cols, rows, [&](float u, float v) {
        // theta goes once round the Y axis and phi climbs from -90° at v = 0 to 90° at v = 1, so v
        // = 0.5 is the equator.
        float theta = u * 2 * kPi, phi = (v - 0.5f) * kPi;
        Vector3 n(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
        return std::pair{n * radius, n};
    });
    return m;
}

std::shared_ptr<Mesh> MakeCapsule() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    const float radius = 0.5f, half = 0.5f; // cylinder part from -0.5 to 0.5, caps to ±1
    const int cols = 24, capRows = 6;
    // Upper and lower hemispheres, then the straight band between them.
    for (int cap = 0; cap < 2; ++cap) {
        float sign = cap == 0 ? 1.f : -1.f;
        b.Grid(cols, capRows, [&](float u, float v) {
            // v runs from the equator to the pole: the upper cap ends at y = 0.5 + 0.5 = 1, the
            // lower at -1. The lower cap's rows go downwards, which reverses its winding, and Tri
            // swaps it back.
            float theta = u * 2 * kPi, phi = v * 0.5f * kPi * sign;
            Vector3 n(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
            return std::pair{n * radius + Vector3(0, half * sign, 0), n};
        });
    }
    b.Grid(cols, 1, [&](float u, float v) {
        float theta = u * 2 * kPi;
        Vector3 n(std::sin(theta), 0, std::cos(theta));
        return std::pair{n * radius + Vector3(0, -half + 2 * half * v, 0), n};
    });
    return m;
}

std::shared_ptr<Mesh> MakeCylinder() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    const int cols = 24;
    b.Grid(cols, 1, [&](float u, float v) {
        float theta = u * 2 * kPi;
        Vector3 n(std::sin(theta), 0, std::cos(theta));
        return std::pair{n * 0.5f + Vector3(0, -1 + 2 * v, 0), n};
    });
    b.Disc(1, 0.5f, cols, true);
    b.Disc(-1, 0.5f, cols, false);
    return m;
}

std::shared_ptr<Mesh> MakePlane() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    // Positions fall from 5 to -5 as u and v rise, so the grid's own texture coordinates run
    // against the axes: x = 5 gets u = 0 here and 1 from the loop below.
    b.Grid(10, 10, [](float u, float v) { return std::pair{Vector3(5 - 10 * u, 0, 5 - 10 * v), Vec3::up}; });
    // Texture coordinates run with +X and +Z.
    for (auto& vx : m->vertices) vx.uv = {vx.position.x / 10 + 0.5f, vx.position.z / 10 + 0.5f};
    return m;
}

std::shared_ptr<Mesh> MakeQuad() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    // The cells wind towards +Z as generated; the -Z normal makes Tri flip them.
    b.Grid(1, 1, [](float u, float v) { return std::pair{Vector3(u - 0.5f, v - 0.5f, 0), Vec3::back}; });
    return m;
}

} // namespace

Mesh::~Mesh() {
    // GL names mean something only in the context that made them. After a context change the same
    // numbers may belong to other objects, so stale ones are left alone.
    if (gpu.vao && gl::HasContext() && gpu.generation == gl::Generation()) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ebo);
    }
}

Mesh::SubMesh Mesh::Part(size_t i) const {
    if (i < subMeshes.size()) return subMeshes[i];
    // A released mesh has an empty index list, so the count saved by Uploaded is used.
    return {0, m_released ? m_indexCount : static_cast<uint32_t>(indices.size())};
}

bool Mesh::PrepareUpload() const {
    if (!m_released) return true;
    // The mesh is never const itself; the renderer only holds it through a const pointer.
    Mesh& self = const_cast<Mesh&>(*this);
    m_released = false;
    // The kept sub-meshes are ranges into the index list, so a reload with another count is
    // refused: a range of 36 indices would run past a list of 12.
    if (m_reload && m_reload(self) && self.indices.size() == m_indexCount) return true;
    Log::Error("render: a mesh whose copy was released could not be read again; it is left out");
    self.vertices.clear();
    self.indices.clear();
    self.subMeshes.clear();
    // Without a reload function Uploaded leaves the mesh alone, so the emptied mesh is not
    // released again.
    self.m_reload = nullptr;
    return false;
}

void Mesh::Uploaded() const {
    if (!m_reload || m_released) return;
    Mesh& self = const_cast<Mesh&>(*this);
    m_indexCount = static_cast<uint32_t>(indices.size());
    // Swapping with a temporary frees the memory, where clear() would keep the capacity. The count
    // has to be saved first.
    std::vector<Vertex>().swap(self.vertices);
    std::vector<uint32_t>().swap(self.indices);
    m_released = true;
}

void Mesh::Changed() {
    PrepareUpload(); // an edit starts from the whole copy
    // Raised before the empty check, so emptying a mesh also counts as a change.
    ++m_version;
    if (vertices.empty()) {
        boundsMin = boundsMax = Vector3(0);
        boundsRadius = 0;
        return;
    }
    // Starting from a vertex, not zero, keeps the origin out of the box of a mesh that lies away
    // from it.
    boundsMin = boundsMax = vertices[0].position;
    for (auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
    boundsRadius = 0;
    Vector3 c = boundsCenter();
    // Needs the finished box for its centre, hence the second pass. Measuring to the vertices
    // gives the sphere primitive a radius of 0.5, where the box's corner would give about 0.87.
    for (auto& v : vertices) boundsRadius = std::max(boundsRadius, glm::length(v.position - c));
}

const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveType type) {
    // Built once, on the first call, and indexed by the enum value: slot 0 (None) stays null. A
    // new shape needs a larger array and a larger limit in the range check below.
    static const std::array<std::shared_ptr<Mesh>, 7> meshes = [] {
        std::array<std::shared_ptr<Mesh>, 7> a{};
        a[int(PrimitiveType::Cube)] = MakeCube();
        a[int(PrimitiveType::Sphere)] = MakeSphere(0.5f, 32, 16);
        a[int(PrimitiveType::Capsule)] = MakeCapsule();
        a[int(PrimitiveType::Cylinder)] = MakeCylinder();
        a[int(PrimitiveType::Plane)] = MakePlane();
        a[int(PrimitiveType::Quad)] = MakeQuad();
        for (auto& m : a)
            if (m) m->Changed();
        return a;
    }();
    int i = int(type);
    return meshes[(i >= 0 && i < 7) ? i : 0];
}

} // namespace pea
