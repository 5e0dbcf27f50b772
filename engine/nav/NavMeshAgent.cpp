/*
 * Gives game code a handle on an agent whose movement NavigationSystem carries out. Enabling
 * registers the component with the current engine's system, and path calls are forwarded through
 * m_system. While that pointer is null, queries fall back on local state and report no path, the
 * stored destination and the straight distance to it.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/nav/NavigationSystem.h"

namespace pea {

// These strings are the scene field names, so renaming a member must leave its string alone.
// Runtime state such as the destination is not registered.
PEA_REGISTER(NavMeshAgent) {
    t.Field("speed", &NavMeshAgent::speed);
    t.Field("acceleration", &NavMeshAgent::acceleration);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.Field("radius", &NavMeshAgent::radius);
    t.Field("height", &NavMeshAgent::height);
    t.Field("baseOffset", &NavMeshAgent::baseOffset);
    t.Field("updateRotation", &NavMeshAgent::updateRotation);
    t.Field("isStopped", &NavMeshAgent::isStopped);
}

NavMeshAgent::~NavMeshAgent() {
    // Covers an agent destroyed while still registered.
    if (m_system) m_system->Unregister(this);
}

void NavMeshAgent::OnEnable() { Engine::Current().System<NavigationSystem>().Register(this); }

void NavMeshAgent::OnDisable() {
    if (m_system) m_system->Unregister(this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // Stored before sending, so the destination is kept even when the call returns false. A new
    // target also voids an earlier arrival.
    m_destination = target;
    m_hasDestination = true;
    m_arrived = false;
    return m_system && m_system->SendDestination(*this);
}

void NavMeshAgent::ResetPath() {
    if (m_system) m_system->ResetPath(*this);
    else m_hasDestination = m_arrived = false;
}

bool NavMeshAgent::isOnNavMesh() const { return m_crowdIndex >= 0; }
bool NavMeshAgent::hasPath() const { return m_system && m_system->HasValidPath(*this); }
bool NavMeshAgent::pathPending() const { return m_system && m_system->IsPending(*this); }

float NavMeshAgent::remainingDistance() const {
    if (m_system) return m_system->RemainingDistance(*this);
    // Without a system, an agent at the origin bound for (3, 0, 4) reports 5, and 0 once it has
    // arrived or has no destination.
    return m_hasDestination && !m_arrived ? Distance(transform()->position(), m_destination) : 0.f;
}

Vector3 NavMeshAgent::pathEndPosition() const { return m_system ? m_system->PathEnd(*this) : m_destination; }

std::vector<Vector3> NavMeshAgent::PathCorners() const {
    return m_system ? m_system->PathCorners(*this) : std::vector<Vector3>{};
}

bool NavMeshAgent::Warp(const Vector3& position) { return m_system && m_system->Warp(*this, position); }

} // namespace pea
