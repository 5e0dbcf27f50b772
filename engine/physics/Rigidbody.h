#pragma once
// Rigidbody: makes its object and the colliders below it (down to the next
// Rigidbody) one simulated body.
//
// Dynamic bodies are moved by gravity, forces and contacts; after each physics
// step their pose is written to the object's transform. Kinematic bodies are
// moved only by the game (MovePosition, or by moving the transform, which
// teleports) and push dynamic bodies out of their way.
//
// Tunables are plain fields read at the start of each physics step. The motion
// state (velocity, position) is read and written through the operations below,
// which act on the simulation at once. Units: metres, seconds, kilograms,
// radians for angular velocity.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace pea {

/// Per-axis locks, combinable as flags: scene data writes a name, a number or a list of names.
enum class RigidbodyConstraints {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
PEA_ENUM(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX,
         FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll)
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode {
    Force,          // newtons, for one step: Δv = F·dt/m
    Acceleration,   // m/s², for one step: Δv = a·dt
    Impulse,        // N·s: Δv = J/m
    VelocityChange, // m/s: Δv = v
};
PEA_ENUM(ForceMode, Force, Acceleration, Impulse, VelocityChange)

class Rigidbody final : public Component {
    PEA_COMPONENT(Rigidbody, Component)

    Rigidbody() = default;
    ~Rigidbody() override;

    /// Kilograms; values at or below zero count as 1e-3.
    float mass = 1;
    /// Linear damping, 1/s: each step the velocity is divided by (1 + drag·dt).
    float drag = 0;
    /// Angular damping, 1/s, as `drag`.
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    bool freezeRotation() const { return HasFlag(constraints, RigidbodyConstraints::FreezeRotation); }
    void freezeRotation(bool on);

    /// World velocity, m/s. Setting wakes the body; kinematic bodies ignore it.
    Vector3 velocity() const;
    void velocity(const Vector3& v);
    /// World angular velocity, radians/s.
    Vector3 angularVelocity() const;
    void angularVelocity(const Vector3& w);

    /// The body's world position. Setting teleports the body and its transform at once,
    /// keeping the velocity, and drops a pending MovePosition.
    Vector3 position() const;
    void position(const Vector3& p);
    Quaternion rotation() const;
    void rotation(const Quaternion& q);

    /// Moves the body to `p` in the next physics step. A kinematic body travels there
    /// during the step with the matching velocity, pushing and carrying dynamic bodies.
    /// A dynamic body is swept there and stops at (sliding along) static and kinematic
    /// geometry in the way; its velocity is left as it is. The last call before a step wins.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    /// Adds a force for the next physics step (kinematic bodies ignore it).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    /// Engine bookkeeping for the physics world.
    struct PendingMove {
        bool hasPosition = false, hasRotation = false;
        Vector3 position{0};
        Quaternion rotation = IdentityRotation();
    };
    PendingMove& pendingMove() { return m_move; }
    int worldSlot() const { return m_slot; }
    void worldSlot(int s) { m_slot = s; }
    /// Where the physics world keeps its Bullet objects while it is out; -1 for none.
    int parkedSlot() const { return m_parked; }
    void parkedSlot(int s) { m_parked = s; }

private:
    int m_slot = -1;
    int m_parked = -1;
    PendingMove m_move;
};

} // namespace pea
