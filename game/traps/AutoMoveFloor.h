#pragma once
// AutoMoveFloor: a platform that travels a closed path of local points, waiting
// at each, and carries its riders. Riders are carried through their
// moveOffset (the leg's velocity), never by friction: the platform's physics
// material gives them no grip, so the carry is added exactly once per step.
// At point 0 it rests until somebody rides it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace pea {

class Character;
class Rigidbody;

class AutoMoveFloor : public Component {
    PEA_COMPONENT(AutoMoveFloor, Component)

    /// Path points as local positions; after the last comes point 0.
    std::vector<Vector3> targetPosList;
    Vector3 targetPos{0};
    int TargetIndex = 0;
    std::vector<Ref<Character>> followCharacters;
    /// The current leg's velocity; zero while waiting.
    Vector3 moveFollowSpeed{0};
    /// Seconds every leg takes.
    float moveTime = 0;
    float moveTimeIndex = 0;
    /// Seconds of waiting at each point.
    float targetWaitTime = 0;
    float targetWaitIndex = 0;
    Ref<Rigidbody> thisRigd;

    int targetIndex() const { return TargetIndex; }
    /// Aims at point `i` and restarts the leg: wait, then travel; riders' offsets reset to zero.
    void targetIndex(int i);

    void AddFollowObj(Character* c);
    void RemoveFollowObj(Character* c);

    void Awake() override;
    void FixedUpdate() override;

private:
    Vector3 LegVelocity() const;
    bool m_valid = false;
};

} // namespace pea
