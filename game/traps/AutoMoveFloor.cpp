/*
 * Steps a platform along its path in the physics tick and passes its velocity on to the riders.
 * targetIndex(int) arms the wait and travel countdowns of a leg; FixedUpdate runs the wait down,
 * publishes the leg's velocity to moveFollowSpeed and the riders' moveOffset, then runs the travel
 * time down and arms the next leg. AddFollowObj and RemoveFollowObj keep the rider list and those
 * offsets in step while a leg is under way.
 */
#include "game/traps/AutoMoveFloor.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Character.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(AutoMoveFloor) {
    t.Field("targetPosList", &AutoMoveFloor::targetPosList);
    t.Field("moveTime", &AutoMoveFloor::moveTime);
    t.Field("targetWaitTime", &AutoMoveFloor::targetWaitTime);
}

void AutoMoveFloor::Awake() {
    thisRigd = GetComponent<Rigidbody>();
    if (targetPosList.size() < 2) {
        Log::Error("{}: a moving floor needs at least two path points, has {}", gameObject()->name(),
                   targetPosList.size());
        return;
    }
    // LegVelocity divides by moveTime, and each step moves the platform through the body.
    if (!thisRigd || moveTime <= 0) {
        Log::Error("{}: a moving floor needs a rigid body and a moveTime above 0", gameObject()->name());
        return;
    }
    // Set only after both checks pass; FixedUpdate relies on it before it indexes the path or uses
    // the body.
    m_valid = true;
    transform()->localPosition(targetPosList[0]);
    targetIndex(1);
}

void AutoMoveFloor::targetIndex(int i) {
    TargetIndex = i;
    targetPos = targetPosList[static_cast<size_t>(i)];
    moveTimeIndex = moveTime;
    targetWaitIndex = targetWaitTime;
    moveFollowSpeed = Vector3(0);
    for (auto& c : followCharacters)
        if (c) c->moveOffset = Vector3(0);
}

Vector3 AutoMoveFloor::LegVelocity() const {
    size_t to = static_cast<size_t>(TargetIndex);
    // Point 0 is reached from the last point. With points at x = 0 and x = 6 and a moveTime of 3,
    // the leg to point 1 runs at +2 and the leg home at -2.
    size_t from = TargetIndex == 0 ? targetPosList.size() - 1 : to - 1;
    return (targetPosList[to] - targetPosList[from]) / moveTime;
}

void AutoMoveFloor::FixedUpdate() {
    if (!m_valid) return;
    // Destroyed riders go first: the loop that hands out the velocity dereferences each entry, and
    // the rest at point 0 depends on the list being truly empty.
    std::erase_if(followCharacters, [](const Ref<Character>& c) { return !c; });
    float dt = Time::fixedDeltaTime();
    Transform* t = transform();
    // Rest at point 0 only before a leg starts: the way home reaches the point a step or so
    // before its time is up, and must still end (velocity cleared, the next leg aimed out).
    const bool legStarted = moveTimeIndex < moveTime;
    if (!legStarted && Distance(t->localPosition(), targetPosList[0]) < 0.001f && followCharacters.empty())
        return;
    if (targetWaitIndex > 0) {
        targetWaitIndex -= dt;
        // The step that ends the wait publishes the velocity but leaves the platform in place;
        // travel begins on the next step.
        if (targetWaitIndex <= 0) {
            moveFollowSpeed = LegVelocity();
            for (auto& c : followCharacters) c->moveOffset = moveFollowSpeed;
        }
        return;
    }
    if (moveTimeIndex > 0) {
        moveTimeIndex -= dt;
        if (moveTimeIndex > 0) {
            thisRigd->MovePosition(thisRigd->position() + LegVelocity() * dt);
            return;
        }
        // The last step lands exactly on the point, whatever the rounding of the steps before.
        thisRigd->MovePosition(thisRigd->position() + (targetPos - t->localPosition()));
        // With three points the targets run 1, 2, 0, 1 and so on.
        targetIndex(TargetIndex + 1 < static_cast<int>(targetPosList.size()) ? TargetIndex + 1 : 0);
    }
}

void AutoMoveFloor::AddFollowObj(Character* c) {
    if (!c) return;
    if (std::any_of(followCharacters.begin(), followCharacters.end(),
                    [c](auto& r) { return r.get() == c; })) {
        Log::Error("添加错误");
        return;
    }
    followCharacters.push_back(c);
    c->followMoveMode = true;
    c->moveOffset += moveFollowSpeed;
}

void AutoMoveFloor::RemoveFollowObj(Character* c) {
    auto it =
        std::find_if(followCharacters.begin(), followCharacters.end(), [c](auto& r) { return r.get() == c; });
    // Null is refused even when the search succeeds, since an emptied reference would match it and
    // `c` is dereferenced below.
    if (!c || it == followCharacters.end()) {
        Log::Error("移除错误");
        return;
    }
    followCharacters.erase(it);
    c->followMoveMode = false;
    c->moveOffset -= moveFollowSpeed;
}

} // namespace pea
