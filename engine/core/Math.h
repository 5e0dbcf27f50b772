#pragma once
// Vector types and the helpers game code uses, on GLM.
//
// Conventions: left-handed, Y up, X right, Z forward; metres and seconds.
// Euler angles are degrees applied Z first, then X, then Y. Positive yaw turns
// +Z toward +X, positive pitch turns +Z toward -Y, positive roll turns +Y toward -X.
// With these conventions GLM's plain rotation formulas already give the right
// turning directions; only the renderer converts handedness (in one place).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace pea {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    Vector4 vec() const { return {r, g, b, a}; }
};

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
} // namespace Vec3

inline constexpr float Deg2Rad = 3.14159265358979323846f / 180.f;
inline constexpr float Rad2Deg = 180.f / 3.14159265358979323846f;

inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

/// Rotation from Euler angles in degrees (Z, then X, then Y).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
/// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 eulerAngles(const Quaternion& q);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
/// Rotation of `degrees` about `axis`.
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Unsigned angle in degrees between two vectors (0 when either is zero).
float Angle(const Vector3& from, const Vector3& to);
/// Angle in degrees from `from` to `to`, signed by the turn about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
/// Unit vector, or zero for a vector too short to normalise.
Vector3 Normalize(const Vector3& v);
Vector2 Normalize(const Vector2& v);
float Magnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
/// Linear interpolation with t clamped to [0, 1].
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
float Lerp(float a, float b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// Moves `current` toward `target` by at most `maxDelta`, never overshooting.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float QuaternionAngle(const Quaternion& a, const Quaternion& b);
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }

} // namespace pea
