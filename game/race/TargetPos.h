#pragma once
// TargetPos: a marker on the race course. Racers head for it and react to its
// kind on arrival: wander near a waypoint, jump at a jump point, leave at the finish.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace pea {

enum class TargetPosType { normal = 0, jump = 1, finish = 2 };
PEA_ENUM(TargetPosType, normal, jump, finish)

class TargetPos : public Component {
    PEA_COMPONENT(TargetPos, Component)

    TargetPosType thisType = TargetPosType::normal;

    /// The marker's world position; writing moves the marker.
    Vector3 position() const;
    void position(const Vector3& p);
};

} // namespace pea
