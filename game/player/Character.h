#pragma once
// Character: what the traps need of anything that runs the courses, the player
// or an AI racer: the carry of a moving floor, the rigid body, and the points
// blasts and rockets aim at.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/player/CharacterType.h"

#include <functional>

namespace pea {

class Rigidbody;

class Character : public Component {
    PEA_COMPONENT(Character, Component)

    /// A callback without arguments; the player's death list holds these.
    using ActionEvent = std::function<void()>;

    CharacterType type = CharacterType::Player;
    /// World units per second a moving floor or belt carries the character with;
    /// written by the floor while followMoveMode is set.
    Vector3 moveOffset{0};
    bool followMoveMode = false;
    Ref<Rigidbody> thisRigd;
    /// Shock waves measure their push direction toward this point.
    Ref<Transform> impactCenter;
    /// The body centre rockets aim at.
    Ref<Transform> centerTrans;

    /// Knock-back by `force` (newtons, for one physics step) for `time` seconds.
    /// The player takes it; AI racers are never knocked back.
    virtual void Impacted(Vector3 force, float time);
};

} // namespace pea
