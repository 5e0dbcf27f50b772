/*
 * Connects colliders to the physics world and answers questions about them from the object
 * hierarchy. Enabling registers a collider and disabling unregisters it; in between, shape changes
 * are reported through the slot the world gave it. Body and scene lookups walk the hierarchy
 * instead, so they need no slot.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Field.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace pea {

PEA_REGISTER(Collider) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("navWalkable", &Collider::navWalkable);
    t.Field("friction", &Collider::friction);
    t.Field("bounciness", &Collider::bounciness);
    t.Field("frictionCombine", &Collider::frictionCombine);
    t.Field("bounceCombine", &Collider::bounceCombine);
}

// Both slots are checked because a collider outside the simulation can still have parked Bullet
// objects. The derived part is already gone here, so nothing called from this destructor may use
// Dims().
Collider::~Collider() {
    if (m_slot < 0 && m_parked < 0) return;
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w) return;
    if (m_slot >= 0) w->impl().ColliderDestroyed(m_slot);
    if (m_parked >= 0) w->impl().DropParked(*this);
}

void Collider::OnEnable() { PhysicsWorld::Current().impl().Register(*this); }

void Collider::OnDisable() {
    // Find() can return null, for instance when no world is left to unregister from.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // From the hierarchy, so it holds before the first step and right after a re-parenting
    // (the simulation follows at the next step).
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

void Collider::ShapeChanged() {
    // Without a slot there is no record to update; the fields are read when the collider enters
    // the world.
    if (m_slot >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().ColliderChanged(m_slot);
}

ColliderDims Collider::WorldDims() const { return Dims(transform()->lossyScale()); }

std::vector<Collider*> Collider::SceneColliders(const Scene& scene) {
    std::vector<Collider*> out;
    for (GameObject* root : scene.GetRootGameObjects()) {
        if (root->destroying()) continue;
        for (Collider* c : root->GetComponentsInChildren<Collider>())
            if (c->enabled()) out.push_back(c);
    }
    return out;
}

} // namespace pea
