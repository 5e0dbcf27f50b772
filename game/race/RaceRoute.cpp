#include "game/race/RaceRoute.h"

#include <algorithm>
#include <limits>

namespace pea {

void RaceRoute::Build(std::vector<Vector3> corners) {
    m_corners = std::move(corners);
    m_startOf.clear();
    m_length = 0;
    if (m_corners.size() < 2) {
        m_corners.clear();
        return;
    }
    for (size_t i = 0; i + 1 < m_corners.size(); ++i) {
        m_startOf.push_back(m_length);
        m_length += glm::length(m_corners[i + 1] - m_corners[i]);
    }
}

float RaceRoute::Progress(const Vector3& at) const {
    float best = std::numeric_limits<float>::max();
    float progress = 0;
    for (size_t i = 0; i + 1 < m_corners.size(); ++i) {
        Vector3 a = m_corners[i], ab = m_corners[i + 1] - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0 ? std::clamp(glm::dot(at - a, ab) / len2, 0.f, 1.f) : 0.f;
        Vector3 d = at - (a + ab * t);
        float dist2 = glm::dot(d, d);
        if (dist2 < best) {
            best = dist2;
            progress = m_startOf[i] + t * std::sqrt(len2);
        }
    }
    return progress;
}

} // namespace pea
