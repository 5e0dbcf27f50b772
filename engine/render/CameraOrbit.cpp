/*
 * Keeps one angle in degrees that Start seeds and LateUpdate advances. Place rebuilds position and
 * facing from it after each change, so no error builds up in the transform.
 */
#include "engine/render/CameraOrbit.h"

#include "engine/core/Field.h"
#include "engine/core/Time.h"

namespace pea {

PEA_REGISTER(CameraOrbit) {
    t.Field("center", &CameraOrbit::center);
    t.Field("radius", &CameraOrbit::radius);
    t.Field("height", &CameraOrbit::height);
    t.Field("degreesPerSecond", &CameraOrbit::degreesPerSecond);
    t.Field("startAngle", &CameraOrbit::startAngle);
}

void CameraOrbit::Start() {
    m_angle = startAngle;
    Place();
}

void CameraOrbit::LateUpdate() {
    // Wrapping at 360 keeps the float small, so small steps still register after hours: 355 plus a
    // step of 10 becomes 5.
    m_angle = Repeat(m_angle + degreesPerSecond * Time::deltaTime(), 360.f);
    Place();
}

void CameraOrbit::Place() {
    // Angle 0 sits on -Z looking toward +Z; positive angles move clockwise from above.
    float a = m_angle * Deg2Rad;
    transform()->position(center + Vector3(-std::sin(a) * radius, height, -std::cos(a) * radius));
    transform()->LookAt(center);
}

} // namespace pea
