#pragma once
// Building blocks for the models: a primitive (one material's triangles) that
// shapes are added to, each through a placement matrix. Engine axes throughout
// (left-handed, +X right, +Y up, +Z the model's front); colours are sRGB values.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace models {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPi = 3.14159265358979f;

/// An sRGB colour from "#RRGGBB".
vec4 Hex(const char* hex);

struct Vertex {
    vec3 position;
    vec3 normal;
    vec2 uv;
    vec4 color{1, 1, 1, 1};
};

/// Triangles drawn with one material. Each triangle's (b - a) × (c - a) points out.
struct Primitive {
    int material = 0;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

/// Translate × rotate (Euler degrees, Z then X then Y like the engine) × scale.
mat4 Place(vec3 t, vec3 eulerDeg = vec3(0), vec3 s = vec3(1));

/// Adds shapes to a primitive. `M` places each shape; `color` tints its vertices.
class Shaper {
public:
    explicit Shaper(Primitive& p) : m_p(p) {}
    mat4 M{1};
    vec4 color{1, 1, 1, 1};
    /// Texture coordinates per metre for the box faces (0 keeps 0..1 per face).
    float uvPerMetre = 0;

    /// A grid surface from f(u, v) with u, v in 0..1; normals from the surface's
    /// derivatives, cross(df/du, df/dv) taken as outward.
    void Grid(int cols, int rows, const std::function<vec3(float, float)>& f);
    /// Unit sphere scaled by `radii`.
    void Ellipsoid(vec3 radii, int cols = 32, int rows = 16);
    /// A surface of revolution about Y: profile points (radius, height) from the bottom up.
    void Lathe(const std::vector<vec2>& profile, int segments = 32);
    /// A box of `size` centred on the origin with every edge rounded by `radius`; steps 0 gives
    /// a plain box of 12 triangles with flat faces (radius ignored). Each face carries half of an
    /// edge's quarter turn (45 degrees) in `steps` equal angles, or, given `firstDeg`, a first
    /// step of that many degrees from the flat and the rest shared equally.
    void RoundedBox(vec3 size, float radius, int steps = 4, float firstDeg = 0);
    /// A ring in the XY plane around Z: tube radius r, centre radius R, from angle a0 to a1 (degrees, 0 =
    /// +X). An open arc gets round caps as fine as its tube.
    void Torus(float R, float r, float a0 = 0, float a1 = 360, int cols = 32, int rows = 12);
    /// A tube of `radius(s)` along `path(s)`, s in 0..1: `around` sides, `along` rings (a string, a
    /// smile); a radius of 0 at an end closes it.
    void Tube(const std::function<vec3(float)>& path, const std::function<float(float)>& radius, int around,
              int along);
    /// A flat disc facing +Y.
    void Disc(float radius, int segments = 32);
    /// A prism from a 2D outline in the XY plane (counter-clockwise), `depth` along Z, centred.
    void Extrude(const std::vector<vec2>& outline, float depth);

private:
    Primitive& m_p;
    uint32_t Add(vec3 p, vec3 n, vec2 uv);
    void Tri(uint32_t a, uint32_t b, uint32_t c);
};

/// A rounded profile helper: a capsule-like outline of `radius` and `height`
/// (bottom at 0), bulged by `belly` at `bellyAt` (0..1 of the height).
std::vector<vec2> BeanProfile(float radius, float height, float belly, float bellyAt, int steps = 24);
/// Arc points (radius, height) of a circle centred at c, from a0 to a1 degrees.
void AppendArc(std::vector<vec2>& out, vec2 c, float r, float a0, float a1, int steps);

} // namespace models
