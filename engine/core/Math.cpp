/*
 * Vector, angle and rotation helpers over GLM, taking and returning angles in degrees. Several
 * give near-zero or parallel input a fixed result rather than dividing by almost nothing, and the
 * interpolations clamp their factor to 0..1.
 */
#include "engine/core/Math.h"

namespace pea {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, Normalize(axis));
}

Quaternion Euler(const Vector3& d) {
    // Applied to a vector: Z first, then X, then Y.
    return AngleAxis(d.y, Vec3::up) * AngleAxis(d.x, Vec3::right) * AngleAxis(d.z, Vec3::forward);
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    // -1e-6 plus 360 rounds to exactly 360 in float, which this brings back to 0.
    if (r >= 360.f) r -= 360.f;
    // Tiny negative noise should read as 0, not 359.99999.
    if (360.f - r < 1e-4f) r = 0;
    return r;
}

Vector3 eulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of Ry * Rx * Rz; m[col][row] in GLM.
    glm::mat3 m = glm::mat3_cast(q);
    // In this product the entry is -sin(x). The clamp stops rounding just past 1 from turning asin
    // into NaN.
    float sx = -m[2][1]; // row 1, column 2
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // Both atan2 pairs share a factor cos(x), which cancels; near 90 degrees it vanishes and only
    // noise would be left.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = Normalize(forwardIn);
    if (f == Vector3(0)) return IdentityRotation();
    // Up (0,1,0) with forward (0,0,1) gives right (1,0,0).
    Vector3 r = Cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Up parallel to forward: pick any perpendicular right.
        r = Cross(std::fabs(f.y) < 0.9f ? Vec3::up : Vec3::forward, f);
    }
    r = Normalize(r);
    Vector3 u = Cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Vector3& a, const Vector3& b) {
    float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (d < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / d, -1.f, 1.f)) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // From (1,0,0) to (0,1,0) is 90 about (0,0,1) and -90 about (0,0,-1).
    float s = glm::dot(axis, Cross(from, to));
    return s < 0 ? -a : a;
}

Vector3 Normalize(const Vector3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector3(0);
}
Vector2 Normalize(const Vector2& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector2(0);
}
float Magnitude(const Vector3& v) { return glm::length(v); }
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    // Dividing by the squared length means `n` need not be unit length.
    float l2 = glm::dot(n, n);
    if (l2 < 1e-12f) return v;
    return v - n * (glm::dot(v, n) / l2);
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0, 1); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Vector3 MoveTowards(const Vector3& c, const Vector3& t, float maxDelta) {
    Vector3 d = t - c;
    float l = glm::length(d);
    // Returns the target itself when within reach, so repeated steps arrive exactly and never
    // overshoot.
    if (l <= maxDelta || l < 1e-9f) return t;
    return c + d / l * maxDelta;
}
float MoveTowards(float c, float t, float maxDelta) {
    if (std::fabs(t - c) <= maxDelta) return t;
    return c + (t > c ? maxDelta : -maxDelta);
}

float QuaternionAngle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign is dropped to get the shorter angle. Nearly
    // equal rotations report 0, which RotateTowards checks before dividing.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = QuaternionAngle(from, to);
    if (angle == 0) return to;
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

// Floor makes negatives wrap upwards: Repeat(-30, 360) is 330.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0, length); }
float DeltaAngle(float current, float target) {
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    float d = Repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}
bool Approximately(float a, float b) {
    // The tolerance is 1e-6 up to magnitude 1 and grows with the values beyond: about 0.001 at
    // 1000.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

} // namespace pea
