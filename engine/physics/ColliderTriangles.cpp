// Surface triangles of the primitive colliders, for navigation baking. They
// follow the same scaled dimensions the simulation uses, so the baked surface
// lies where bodies actually stand.
#include "engine/physics/Collider.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace pea {

namespace {

constexpr int kSegments = 12; // around the axis
constexpr int kCapRings = 3;  // latitude bands per hemisphere

struct Emitter {
    std::vector<Vector3>& out;
    Vector3 position;
    Quaternion rotation;
    Vector3 World(const Vector3& p) const { return position + rotation * p; }
    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c) const {
        out.insert(out.end(), {World(a), World(b), World(c)});
    }
    // Corners in the order that makes Cross(b - a, c - a) point out.
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) const {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

void EmitBox(const Emitter& e, const Vector3& center, const Vector3& half) {
    for (int k = 0; k < 3; ++k)
        for (int sign = -1; sign <= 1; sign += 2) {
            Vector3 n(0), u(0), v(0);
            n[k] = half[k] * sign;
            u[(k + 1) % 3] = half[(k + 1) % 3];
            v[(k + 2) % 3] = half[(k + 2) % 3];
            // Cross(u, v) runs along +axis k; the far side needs the other turn.
            if (sign < 0) std::swap(u, v);
            Vector3 c = center + n;
            e.Quad(c - u - v, c + u - v, c + u + v, c - u + v);
        }
}

// A capsule along Y (a sphere when halfHeight is 0), then turned onto `axis`.
void EmitCapsule(const Emitter& e, const Vector3& center, float radius, float halfHeight, int axis) {
    // Rotations taking +Y onto the capsule's axis.
    auto onAxis = [axis](const Vector3& p) {
        if (axis == 0) return Vector3(p.y, -p.x, p.z);
        if (axis == 2) return Vector3(p.x, -p.z, p.y);
        return p;
    };
    // Rings from the bottom pole to the top one: (height, ring radius).
    std::vector<Vector2> rings;
    for (int i = 0; i <= kCapRings; ++i) {
        float lat = -90.f + 90.f * i / kCapRings;
        rings.emplace_back(-halfHeight + radius * std::sin(lat * Deg2Rad), radius * std::cos(lat * Deg2Rad));
    }
    for (int i = 0; i <= kCapRings; ++i) {
        float lat = 90.f * i / kCapRings;
        if (i == 0 && halfHeight <= 0) continue; // a sphere has one equator
        rings.emplace_back(halfHeight + radius * std::sin(lat * Deg2Rad), radius * std::cos(lat * Deg2Rad));
    }
    auto point = [&](const Vector2& ring, int segment) {
        float a = 2 * 3.14159265358979f * segment / kSegments;
        return center + onAxis(Vector3(ring.y * std::cos(a), ring.x, ring.y * std::sin(a)));
    };
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < kSegments; ++s) {
            Vector3 a = point(rings[i], s), b = point(rings[i], s + 1);
            Vector3 c = point(rings[i + 1], s + 1), d = point(rings[i + 1], s);
            // Going up the axis and around toward +segment, (a, d, c) turns outward.
            if (rings[i].y <= 1e-6f) e.Triangle(a, d, c);          // bottom pole
            else if (rings[i + 1].y <= 1e-6f) e.Triangle(a, d, b); // top pole
            else e.Quad(a, d, c, b);
        }
}

} // namespace

void Collider::AppendWorldTriangles(std::vector<Vector3>& out) const {
    ColliderDims d = WorldDims();
    Emitter e{out, transform()->position(), transform()->rotation()};
    switch (d.shape) {
    case ColliderShape::Box: EmitBox(e, d.center, d.halfExtents); break;
    case ColliderShape::Sphere: EmitCapsule(e, d.center, d.radius, 0, 1); break;
    case ColliderShape::Capsule: EmitCapsule(e, d.center, d.radius, d.halfHeight, d.axis); break;
    case ColliderShape::Mesh: break; // MeshCollider gives its own
    }
}

} // namespace pea
