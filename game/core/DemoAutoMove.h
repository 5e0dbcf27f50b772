#pragma once
// Loops its object through a list of local waypoints, one leg per `moveTime`
// seconds, from the last back to the first, forever (menu backdrops, demo scenes).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace pea {

class DemoAutoMove : public Component {
    PEA_COMPONENT(DemoAutoMove, Component)

    std::vector<Vector3> targetPosList;
    Vector3 targetPos{0};
    int TargetIndex = 0;
    float moveTime = 0;
    float moveTimeIndex = 0;

    int targetIndex() const { return TargetIndex; }
    /// Heads for waypoint `index` and restarts the leg timer.
    void targetIndex(int index);

    void Awake() override;
    void Update() override;
};

/// A marker placed in test scenes; it does nothing.
class TestSceneTool : public Component {
    PEA_COMPONENT(TestSceneTool, Component)
};

} // namespace pea
