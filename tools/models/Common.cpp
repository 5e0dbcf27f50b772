#include "Catalogue.h"

#include <cmath>
#include <map>
#include <tuple>

namespace models {

void MoveFacing(ModelDef& m, int node, int from, int to, vec3 dir, float degrees) {
    // Both made first: making one may move the other in memory.
    m.Prim(node, to);
    m.Prim(node, from);
    Primitive& dst = m.Prim(node, to);
    Primitive& src = m.Prim(node, from);
    const float cosMin = std::cos(glm::radians(degrees));
    std::vector<uint32_t> keep;
    std::vector<int> remap(src.vertices.size(), -1);
    for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
        const uint32_t a = src.indices[t], b = src.indices[t + 1], c = src.indices[t + 2];
        // By the corners' normals, not the flat triangle's slope: a coarse rounded corner is split
        // into two triangles that lean apart, and judging each by its own slope cuts a notch out
        // of the top's paint there; a triangle goes when all its corners face the way.
        bool facing = true;
        for (uint32_t k : {a, b, c}) facing &= glm::dot(src.vertices[k].normal, dir) >= cosMin;
        if (facing) {
            for (uint32_t k : {a, b, c}) {
                if (remap[k] < 0) {
                    remap[k] = int(dst.vertices.size());
                    dst.vertices.push_back(src.vertices[k]);
                }
                dst.indices.push_back(uint32_t(remap[k]));
            }
        } else {
            keep.insert(keep.end(), {a, b, c});
        }
    }
    src.indices = std::move(keep);
}

MaterialDef VertexPaint(const std::string& name, float roughness) {
    MaterialDef m;
    m.name = name;
    m.roughness = roughness;
    return m;
}

MaterialDef Glow(const std::string& name, const char* hex) {
    MaterialDef m;
    m.name = name;
    m.color = Hex(hex);
    m.unlit = true;
    return m;
}

} // namespace models

namespace models {

std::vector<vec2> RoundedCylinder(float r, float h, float e, int steps) {
    e = std::min({e, r, h * 0.5f});
    std::vector<vec2> out{{0, 0}};
    AppendArc(out, vec2(r - e, e), e, -90, 0, steps);
    AppendArc(out, vec2(r - e, h - e), e, 0, 90, steps);
    out.push_back({0, h});
    return out;
}

std::vector<vec2> RoundedCone(float r, float h, float tip, int steps) {
    std::vector<vec2> out{{0, 0}};
    const float e = std::min(0.08f, r * 0.3f);
    AppendArc(out, vec2(r - e, e), e, -90, 20, steps);
    // Along the side to where the rounded tip starts.
    const float a = std::atan2(r, h);
    AppendArc(out, vec2(0, h - tip / std::sin(a)), tip, glm::degrees(a), 90, steps);
    return out;
}

void RecomputeNormals(Primitive& p) {
    // Vertices at one place share a normal: shapes are built of patches (a box's faces, a sphere's
    // seam) whose copies of a point would otherwise shade apart into a visible crease.
    std::map<std::tuple<int, int, int>, vec3> sum;
    auto key = [](vec3 q) {
        vec3 k = glm::round(q * 1e4f);
        return std::make_tuple(int(k.x), int(k.y), int(k.z));
    };
    for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
        const vec3 &a = p.vertices[p.indices[t]].position, &b = p.vertices[p.indices[t + 1]].position,
                   &c = p.vertices[p.indices[t + 2]].position;
        vec3 f = glm::cross(b - a, c - a);
        for (const vec3* q : {&a, &b, &c}) sum[key(*q)] += f;
    }
    for (auto& v : p.vertices) {
        vec3 n = sum[key(v.position)];
        v.normal = glm::dot(n, n) > 0 ? glm::normalize(n) : vec3(0, 1, 0);
    }
}

void Lumpy(Primitive& p, float amount, int seed) {
    auto hash = [seed](int x, int y, int z) {
        uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u ^
                     uint32_t(seed) * 2654435761u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float(h & 0xFFFF) / 65535.f - 0.5f;
    };
    // Smooth noise from a coarse lattice, so neighbouring vertices move together
    // (and vertices at the same place, along seams, move alike).
    auto noise = [&](vec3 q) {
        vec3 f = glm::floor(q), t = q - f;
        t = t * t * (3.f - 2.f * t);
        float sum = 0;
        for (int i = 0; i < 8; ++i) {
            vec3 o((i & 1), (i >> 1) & 1, (i >> 2) & 1);
            float w = (o.x ? t.x : 1 - t.x) * (o.y ? t.y : 1 - t.y) * (o.z ? t.z : 1 - t.z);
            sum += w * hash(int(f.x + o.x), int(f.y + o.y), int(f.z + o.z));
        }
        return sum;
    };
    for (auto& v : p.vertices) v.position += v.normal * (amount * noise(v.position * 3.f));
}

} // namespace models
