#pragma once
// CameraOrbit: circles its object around a point at a fixed distance and height,
// always looking at the point (demo scenes and attract screens). Runs in
// LateUpdate on scaled time, after everything it looks at has moved.
#include "engine/core/Component.h"

namespace pea {

class CameraOrbit : public Component {
    PEA_COMPONENT(CameraOrbit, Component)

    /// World point circled and looked at.
    Vector3 center{0, 0, 0};
    /// Metres from the centre in the ground plane, and above it.
    float radius = 12.f;
    float height = 6.f;
    /// Turning speed; positive turns clockwise seen from above.
    float degreesPerSecond = 10.f;
    /// Where on the circle it starts, degrees from -Z toward +X.
    float startAngle = 0.f;

    void Start() override;
    void LateUpdate() override;

private:
    void Place();
    float m_angle = 0;
};

} // namespace pea
