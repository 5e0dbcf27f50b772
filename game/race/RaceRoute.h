#pragma once
// RaceRoute: the course as a line through its stages, from the start point through
// the middle of each stage's target points to the finish. A racer's progress is the
// distance along that line to the point of it nearest the racer, so a racer wandering
// sideways near a waypoint keeps its progress and one on a bent course is measured
// along the bends, not as the crow flies.
#include "engine/core/Math.h"

#include <vector>

namespace pea {

class RaceRoute {
public:
    /// The corners of the route in order; fewer than two leave it empty (every progress 0).
    void Build(std::vector<Vector3> corners);
    /// Metres along the route to the point of it nearest `at`, in [0, length()].
    float Progress(const Vector3& at) const;
    float length() const { return m_length; }
    const std::vector<Vector3>& corners() const { return m_corners; }

private:
    std::vector<Vector3> m_corners;
    std::vector<float> m_startOf; // distance along the route where each segment begins
    float m_length = 0;
};

} // namespace pea
