/*
 * Builds triangle meshes out of parametric surfaces, lathed outlines, rounded boxes, discs and
 * extruded prisms. A shape works out points and normals in its own space and hands them to Add,
 * which applies the current M and color and returns an index; Tri joins such indices into
 * triangles. Both append to the one primitive the Shaper refers to, so a change to M or color
 * affects just what comes later. Vertices must go in before their triangles, because Tri reads
 * their placed positions and normals to choose the winding. The free functions at the end make
 * outlines for Lathe.
 */
#include "Geometry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace models {

vec4 Hex(const char* hex) {
    unsigned v = unsigned(std::strtoul(hex + 1, nullptr, 16));
    return vec4(((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, 1);
}

// The rightmost factor acts first. With scale 2, a 90 degree turn about Z and t = (5, 0, 0), the
// point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and then (5, 2, 0).
mat4 Place(vec3 t, vec3 e, vec3 s) {
    auto axis = [](float deg, vec3 a) { return glm::angleAxis(glm::radians(deg), a); };
    quat q = axis(e.y, vec3(0, 1, 0)) * axis(e.x, vec3(1, 0, 0)) * axis(e.z, vec3(0, 0, 1));
    return glm::translate(mat4(1), t) * glm::mat4_cast(q) * glm::scale(mat4(1), s);
}

uint32_t Shaper::Add(vec3 p, vec3 n, vec2 uv) {
    vec3 wp = vec3(M * vec4(p, 1));
    // The inverse transpose keeps normals square to the surface under uneven scale: with (2, 1,
    // 1), a normal along (1, 1, 0) becomes (0.5, 1, 0). M needs an inverse, so no axis may be
    // scaled to 0.
    vec3 wn = glm::transpose(glm::inverse(glm::mat3(M))) * n;
    float len = glm::length(wn);
    m_p.vertices.push_back({wp, len > 1e-12f ? wn / len : vec3(0, 1, 0), uv, color});
    return uint32_t(m_p.vertices.size() - 1);
}

// Orders the corners so the face agrees with the vertex normals; degenerate
// triangles (at poles) are dropped.
void Shaper::Tri(uint32_t a, uint32_t b, uint32_t c) {
    const Vertex &A = m_p.vertices[a], &B = m_p.vertices[b], &C = m_p.vertices[c];
    vec3 face = glm::cross(B.position - A.position, C.position - A.position);
    if (glm::dot(face, face) < 1e-16f) return;
    if (glm::dot(face, A.normal + B.normal + C.normal) < 0) std::swap(b, c);
    m_p.indices.insert(m_p.indices.end(), {a, b, c});
}

void Shaper::Grid(int cols, int rows, const std::function<vec3(float, float)>& f) {
    // Taken before any vertex goes in, so the indices stay right when the primitive already holds
    // other shapes. Both cols and rows are divisors and must be at least 1.
    const uint32_t base = uint32_t(m_p.vertices.size());
    const float e = 1e-3f;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            float u = float(c) / cols, v = float(r) / rows;
            // Derivatives a little inside the edges, so poles still get a direction.
            float vu = std::clamp(v, 2 * e, 1 - 2 * e), uu = u;
            // f must accept u slightly outside 0..1, from -0.001 to 1.001. v stays inside: at v =
            // 0 the samples sit at 0.001 and 0.003.
            vec3 du = f(uu + e, vu) - f(uu - e, vu);
            vec3 dv = f(uu, vu + e) - f(uu, vu - e);
            vec3 n = glm::cross(du, dv);
            if (glm::dot(n, n) < 1e-20f) n = vec3(0, 1, 0);
            Add(f(u, v), glm::normalize(n), vec2(u, v));
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // A row holds cols + 1 vertices. With cols = 4, the cell at r = 1, c = 2 starts at
            // base + 7 and its other corners are base + 8, 13 and 12.
            uint32_t i0 = base + r * (cols + 1) + c;
            Tri(i0, i0 + 1, i0 + cols + 2);
            Tri(i0, i0 + cols + 2, i0 + cols + 1);
        }
}

void Shaper::Ellipsoid(vec3 radii, int cols, int rows) {
    Grid(cols, rows, [&](float u, float v) {
        float th = u * 2 * kPi, ph = (v - 0.5f) * kPi;
        return vec3(std::cos(ph) * std::sin(th), std::sin(ph), std::cos(ph) * std::cos(th)) * radii;
    });
}

void Shaper::Lathe(const std::vector<vec2>& profile, int segments) {
    // Arc length along the outline, for the texture's v.
    std::vector<float> len(profile.size(), 0);
    // The profile needs at least one point, as len.back() is read next.
    for (size_t i = 1; i < profile.size(); ++i)
        len[i] = len[i - 1] + glm::length(profile[i] - profile[i - 1]);
    const float total = std::max(len.back(), 1e-6f);
    // Many rows, placed on the profile's own points wherever possible.
    const int rows = int(profile.size() - 1);
    const uint32_t base = uint32_t(m_p.vertices.size());
    for (int r = 0; r <= rows; ++r) {
        vec2 p = profile[r];
        // Tangent of the outline from its neighbours.
        vec2 t = profile[std::min(r + 1, rows)] - profile[std::max(r - 1, 0)];
        if (glm::dot(t, t) < 1e-16f) t = vec2(0, 1);
        // An outline coming back down gets a normal towards the axis, so one profile can cover a
        // bowl's outer and inner walls. Listing a corner twice makes it a hard edge: A, B, B, C
        // gives the tangents B - A and C - B, and Tri drops the empty triangles between the twins.
        vec2 n2 = glm::normalize(vec2(t.y, -t.x)); // outward for an outline going up
        // Poles: a radius of 0 gets the axis direction.
        if (p.x < 1e-5f) n2 = vec2(0, t.x < 0 ? 1.f : (t.x > 0 ? -1.f : (r == 0 ? -1.f : 1.f)));
        for (int c = 0; c <= segments; ++c) {
            float th = 2 * kPi * c / segments;
            vec3 pos(p.x * std::sin(th), p.y, p.x * std::cos(th));
            vec3 nn(n2.x * std::sin(th), n2.y, n2.x * std::cos(th));
            Add(pos, nn, vec2(float(c) / segments, len[r] / total));
        }
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < segments; ++c) {
            uint32_t i0 = base + r * (segments + 1) + c;
            Tri(i0, i0 + 1, i0 + segments + 2);
            Tri(i0, i0 + segments + 2, i0 + segments + 1);
        }
}

void Shaper::RoundedBox(vec3 size, float radius, int steps, float firstDeg) {
    const vec3 h = size * 0.5f;
    // A radius above the smallest half size would turn the inner box inside out: a 1 x 0.2 x 1 box
    // asked for 0.3 gets 0.1.
    radius = steps <= 0 ? 0.f : std::max(0.f, std::min({radius, h.x, h.y, h.z}));
    const vec3 inner = h - vec3(radius);
    const vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    auto extent = [&](vec3 axis) { return std::fabs(glm::dot(h, glm::abs(axis))); };
    for (const vec3& n : axes) {
        vec3 t = std::fabs(n.y) > 0.5f ? vec3(1, 0, 0) : vec3(0, 1, 0);
        vec3 s = glm::cross(t, n);
        // Ticks across the face: over the rounded bands at the edges, one step over the flat middle.
        // Steps by angle rather than by length, so a few steps still make an even round.
        auto ticks = [&](float half) {
            std::vector<float> k;
            if (steps <= 0) return std::vector<float>{-1, 1}; // a plain box: one quad a face
            float band = half > 0 ? std::min(radius / half, 1.f) : 1.f;
            // The angle from the flat of tick i (0 at the face's edge, `steps` where the flat starts).
            auto angle = [&](int i) {
                const int j = steps - i; // steps from the flat
                // Four equal steps give 45, 33.75, 22.5, 11.25 and 0 degrees; three steps with
                // firstDeg 9 give 45, 27, 9 and 0.
                if (firstDeg <= 0 || steps < 2 || j == 0) return glm::radians(45.f * float(j) / steps);
                return glm::radians(firstDeg + (45.f - firstDeg) * float(j - 1) / float(steps - 1));
            };
            // The tangent turns the angle into a distance on the flat face, so a vertex along an
            // edge leans by that angle once it is projected below.
            auto inset = [&](int i) { return band * (1 - std::tan(angle(i))); };
            for (int i = 0; i <= steps; ++i) k.push_back(-1 + inset(i));
            for (int i = steps; i >= 0; --i) {
                float v = 1 - inset(i);
                if (v > k.back() + 1e-6f) k.push_back(v);
            }
            return k;
        };
        const std::vector<float> ks = ticks(extent(s)), kt = ticks(extent(t));
        const uint32_t base = uint32_t(m_p.vertices.size());
        for (float b : kt)
            for (float a : ks) {
                vec3 q = n * extent(n) + s * (a * extent(s)) + t * (b * extent(t));
                // The nearest point of the inner box, pushed out by the radius, is the rounded
                // position. Over the flat middle this leaves q where it was.
                vec3 core = glm::clamp(q, -inner, inner);
                vec3 d = q - core;
                vec3 dir = glm::dot(d, d) > 1e-12f ? glm::normalize(d) : n;
                vec3 p = core + dir * radius;
                vec2 uv = uvPerMetre > 0 ? vec2(glm::dot(p, s), glm::dot(p, t)) * uvPerMetre
                                         : vec2(a * 0.5f + 0.5f, b * 0.5f + 0.5f);
                Add(p, dir, uv);
            }
        const uint32_t cols = uint32_t(ks.size());
        for (uint32_t r = 0; r + 1 < kt.size(); ++r)
            for (uint32_t c = 0; c + 1 < cols; ++c) {
                uint32_t i0 = base + r * cols + c;
                Tri(i0, i0 + 1, i0 + cols + 1);
                Tri(i0, i0 + cols + 1, i0 + cols);
            }
    }
}

void Shaper::Torus(float R, float r, float a0, float a1, int cols, int rows) {
    const float A0 = glm::radians(a0), A1 = glm::radians(a1);
    Grid(cols, rows, [&](float u, float v) {
        float a = A0 + (A1 - A0) * u, b = -v * 2 * kPi;
        vec3 ring(std::cos(a), std::sin(a), 0);
        return ring * (R + r * std::cos(b)) + vec3(0, 0, r * std::sin(b));
    });
    // Round caps on an open arc.
    if (a1 - a0 < 359.9f) {
        // Each cap is a whole sphere, half of it hidden in the tube. M is put back afterwards, or
        // the next shape would be shifted as well.
        for (float a : {A0, A1}) {
            mat4 keep = M;
            vec3 c(std::cos(a) * R, std::sin(a) * R, 0);
            M = keep * Place(c);
            Ellipsoid(vec3(r), std::max(rows, 6), std::max(rows / 2, 4));
            M = keep;
        }
    }
}

void Shaper::Tube(const std::function<vec3(float)>& path, const std::function<float(float)>& radius,
                  int around, int along) {
    Grid(around, along, [&](float u, float s) {
        const float e = 1e-3f;
        vec3 t = path(std::min(s + e, 1.f)) - path(std::max(s - e, 0.f));
        t = glm::dot(t, t) > 1e-20f ? glm::normalize(t) : vec3(0, 1, 0);
        // Any direction across the tube will do, as long as it turns smoothly along it.
        vec3 ref = std::fabs(t.z) < 0.9f ? vec3(0, 0, 1) : vec3(1, 0, 0);
        // Removing the part of ref along t leaves a vector across the tube. The 0.9 limit above
        // keeps it at least 0.43 long, so normalizing is well defined.
        vec3 n = glm::normalize(ref - t * glm::dot(ref, t));
        // b x t = n: the grid's u then v derivatives face outward, as Grid expects.
        vec3 b = glm::cross(t, n);
        float a = u * 2 * kPi;
        return path(s) + (n * std::cos(a) + b * std::sin(a)) * radius(s);
    });
}

void Shaper::Disc(float radius, int segments) {
    uint32_t centre = Add(vec3(0), vec3(0, 1, 0), vec2(0.5f));
    uint32_t first = uint32_t(m_p.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * i / segments;
        Add(vec3(std::sin(a) * radius, 0, std::cos(a) * radius), vec3(0, 1, 0),
            vec2(0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f));
    }
    for (int i = 0; i < segments; ++i) Tri(centre, first + i, first + i + 1);
}

void Shaper::Extrude(const std::vector<vec2>& outline, float depth) {
    const float hz = depth * 0.5f;
    const size_t n = outline.size();
    // Front and back caps: a convex outline fans from its first corner (n - 2 triangles); others
    // (stars) fan from the centroid, around which they are star-shaped.
    bool convex = true;
    // A negative cross product is a right turn, which a counter-clockwise convex outline never
    // makes.
    for (size_t i = 0; i < n; ++i) {
        vec2 a = outline[(i + 1) % n] - outline[i], b = outline[(i + 2) % n] - outline[(i + 1) % n];
        convex &= a.x * b.y - a.y * b.x >= 0;
    }
    vec2 c(0);
    for (auto& p : outline) c += p;
    c /= float(n);
    for (float side : {1.f, -1.f}) {
        vec3 nn(0, 0, side);
        if (convex) {
            uint32_t first = uint32_t(m_p.vertices.size());
            for (auto& p : outline) Add(vec3(p, side * hz), nn, p);
            for (size_t i = 1; i + 1 < n; ++i) Tri(first, first + uint32_t(i), first + uint32_t(i + 1));
            continue;
        }
        uint32_t centre = Add(vec3(c, side * hz), nn, vec2(0.5f));
        uint32_t first = uint32_t(m_p.vertices.size());
        for (auto& p : outline) Add(vec3(p, side * hz), nn, p);
        for (size_t i = 0; i < n; ++i) Tri(centre, first + uint32_t(i), first + uint32_t((i + 1) % n));
    }
    for (size_t i = 0; i < n; ++i) {
        vec2 a = outline[i], b = outline[(i + 1) % n];
        // Neighbouring corners must differ, the last and first included, or this divides by zero.
        vec2 d = glm::normalize(b - a);
        vec3 nn(d.y, -d.x, 0);
        uint32_t i0 = Add(vec3(a, -hz), nn, vec2(0, 0)), i1 = Add(vec3(b, -hz), nn, vec2(1, 0));
        uint32_t i2 = Add(vec3(b, hz), nn, vec2(1, 1)), i3 = Add(vec3(a, hz), nn, vec2(0, 1));
        Tri(i0, i1, i2);
        Tri(i0, i2, i3);
    }
}

void AppendArc(std::vector<vec2>& out, vec2 c, float r, float a0, float a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = glm::radians(a0 + (a1 - a0) * float(i) / steps);
        vec2 p = c + vec2(std::cos(a), std::sin(a)) * r;
        // Where chained arcs meet, one point is kept; two would make Lathe shade the joint as a
        // hard edge.
        if (!out.empty() && glm::length(out.back() - p) < 1e-6f) continue;
        out.push_back(vec2(std::max(p.x, 0.f), p.y));
    }
}

std::vector<vec2> BeanProfile(float radius, float height, float belly, float bellyAt, int steps) {
    std::vector<vec2> out;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / steps;
        // A superellipse-like outline: round ends, straight-ish sides, a soft belly.
        float y = height * (0.5f - 0.5f * std::cos(t * kPi));
        float s = std::sin(t * kPi);
        float r = radius * std::pow(s, 0.55f);
        r *= 1 + belly * std::exp(-std::pow((y / height - bellyAt) / 0.3f, 2.f));
        out.push_back({r, y});
    }
    // Lathe makes poles of these points. sin(kPi) in float can fall just below 0, and pow of a
    // negative base to 0.55 is NaN, so the last radius must be overwritten.
    out.front().x = 0;
    out.back().x = 0;
    return out;
}

} // namespace models
