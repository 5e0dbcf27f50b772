/*
 * Moves an object around a closed loop of local positions by interpolating between the previous
 * waypoint and the target. Awake puts it on point 0 and heads for point 1; Update then runs
 * moveTimeIndex down and picks the next target.
 */
#include "game/core/DemoAutoMove.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace pea {

PEA_REGISTER(DemoAutoMove) {
    t.Field("targetPosList", &DemoAutoMove::targetPosList);
    t.Field("moveTime", &DemoAutoMove::moveTime);
}
PEA_REGISTER(TestSceneTool) {}

void DemoAutoMove::targetIndex(int index) {
    TargetIndex = index;
    if (index >= 0 && index < static_cast<int>(targetPosList.size())) targetPos = targetPosList[index];
    moveTimeIndex = moveTime;
}

void DemoAutoMove::Awake() {
    if (targetPosList.size() < 2) {
        // A loop needs two points; stay put rather than index past the list.
        Log::Error("DemoAutoMove on \"{}\" needs at least two waypoints, has {}", name(),
                   targetPosList.size());
        // A zero timer makes Update return at once, so the short list is never indexed.
        moveTimeIndex = 0;
        return;
    }
    transform()->localPosition(targetPosList[0]);
    targetIndex(1);
}

void DemoAutoMove::Update() {
    // Also covers a moveTime of zero, which would otherwise be a divisor below.
    if (moveTimeIndex <= 0) return;
    moveTimeIndex -= Time::deltaTime();
    int count = static_cast<int>(targetPosList.size());
    int previous = TargetIndex == 0 ? count - 1 : TargetIndex - 1;
    // With moveTime 2 and 0.5 left, t is 0.75. The clamp ends an overshooting frame exactly on the
    // waypoint.
    float t = Clamp01((moveTime - moveTimeIndex) / moveTime);
    transform()->localPosition(Lerp(targetPosList[previous], targetPosList[TargetIndex], t));
    if (moveTimeIndex <= 0) targetIndex(TargetIndex + 1 == count ? 0 : TargetIndex + 1);
}

} // namespace pea
