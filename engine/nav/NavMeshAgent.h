#pragma once
// NavMeshAgent: moves its object over the navigation mesh toward a destination,
// steering around other agents. The NavigationSystem moves every agent once a
// frame in the Navigate phase (after Update and the animators, before
// LateUpdate) on scaled time, so agents stand still while timeScale is 0.
//
// The agent owns its object's position while it is on the mesh: to put it
// elsewhere call Warp. A position written to the transform by other code is
// taken as a Warp to that place at the next Navigate.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace pea {

class NavigationSystem;

class NavMeshAgent : public Component {
    PEA_COMPONENT(NavMeshAgent, Component)

    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // Tunables (scene fields); changes apply at the next Navigate.
    /// Top speed, m/s.
    float speed = 3.5f;
    /// Largest change of velocity, m/s².
    float acceleration = 8.f;
    /// Turn rate toward the direction of travel, degrees/s.
    float angularSpeed = 120.f;
    /// The agent stops once its path is this short (metres): the arrival radius.
    float stoppingDistance = 0.f;
    /// Size for avoiding other agents, metres.
    float radius = 0.5f;
    float height = 2.f;
    /// Height of the object's origin above the mesh surface, metres.
    float baseOffset = 0.f;
    /// Turn the object to face where it goes.
    bool updateRotation = true;
    /// Stops the agent where it is (decelerating) while keeping its destination and path.
    bool isStopped = false;

    /// Heads for `target` (world space). A target off the mesh, or one that cannot be reached, is
    /// replaced by the nearest point the agent can reach. Returns false when the agent is not on
    /// the mesh; the destination is kept and used once it is.
    bool SetDestination(const Vector3& target);
    /// The destination last asked for, as given.
    Vector3 destination() const { return m_destination; }
    void destination(const Vector3& target) { SetDestination(target); }
    /// Forgets the destination; the agent slows to a halt.
    void ResetPath();

    /// Placed on the mesh (false while the scene has no mesh, or the object is too far from it).
    bool isOnNavMesh() const;
    /// Has a destination it has not reached yet.
    bool hasPath() const;
    /// The path to the destination is still being worked out (until the next Navigate).
    bool pathPending() const;
    /// Metres left along the path: the straight distance while the path is pending, and 0 without a
    /// destination.
    float remainingDistance() const;
    /// Velocity over the mesh, m/s.
    Vector3 velocity() const { return m_velocity; }
    /// Where the agent is heading: the destination, or the nearest reachable point to it.
    Vector3 pathEndPosition() const;
    /// The corners of the path still ahead, the agent's own position first (for debug drawing).
    std::vector<Vector3> PathCorners() const;

    /// Puts the agent at the mesh point nearest to `position` (the object goes there, plus
    /// baseOffset), keeping its destination. False, and nothing changes, when no mesh is near.
    bool Warp(const Vector3& position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    // Runtime state, owned by the NavigationSystem.
    NavigationSystem* m_system = nullptr;
    int m_crowdIndex = -1;
    Vector3 m_destination{0};
    bool m_hasDestination = false;
    bool m_arrived = false;
    bool m_targetSent = false;    // the destination has gone to the crowd since the agent was placed
    float m_arrivedRemaining = 0; // path left when it stopped, within the stopping distance
    Vector3 m_velocity{0};
    uint64_t m_transformVersion = 0; // the transform's version after our last write
    bool m_warnedParams = false;     // a bad tunable has been reported once
};

} // namespace pea
