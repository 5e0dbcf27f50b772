// Keeping Bullet and the scene in step: tunables and moved transforms go in
// before each step, body poses come out after it.
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletShapes.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <chrono>
#include <cmath>

namespace pea {

namespace {

bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && t.getRotation().getAngleShortestPath() < 1e-5f;
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           a.getRotation().angleShortestPath(b.getRotation()) < 1e-5f;
}

// Bullet damps by (1 - d)^dt per step; drag means dividing by (1 + drag·dt) each step.
float BulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

} // namespace

void PhysicsWorld::Impl::StaticChanged(const btCollisionObject* o) {
    ++staticEpoch;
    // The dynamic bodies whose boxes meet the static's, found through the
    // broadphase (asleep ones are in its fixed tree). Awake ones are woken again
    // too: a body about to fall asleep (at rest for the whole deactivation time)
    // would otherwise sleep through the change and hover where a floor used to be.
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    btVector3 pad(0.05f, 0.05f, 0.05f);
    lo -= pad;
    hi += pad;
    broadphase.Query(lo, hi, false, [&](const btBroadphaseProxy* p) {
        auto* other = static_cast<const btCollisionObject*>(p->m_clientObject);
        int slot = other->getUserIndex2() - 1; // a body's own object, or one of its triggers
        if (slot < 0 || !(other->getUserIndex() & kKindDynamic) || (other->getUserIndex() & kKindTrigger))
            return;
        BodyEntry& b = bodies[slot];
        if (b.body.get() == other && b.rb && b.inWorld && !b.isKinematic &&
            TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax))
            b.body->activate(true);
    });
}

void PhysicsWorld::Impl::WakeBodies() {
    ++staticEpoch;
    for (auto& b : bodies)
        if (b.rb && b.inWorld && !b.isKinematic) b.body->activate(true);
}

// In place rather than out of the world and in again, which would free and allocate
// its proxy and tree nodes.
void PhysicsWorld::Impl::Refilter(btCollisionObject* o, int layer) {
    if (!InPlay(o)) return;
    int group = LayerGroup(layer), mask = static_cast<int>(settings.collisionMask[layer & 31]);
    broadphase.Refilter(o->getBroadphaseHandle(), group, mask, &dispatcher);
}

void PhysicsWorld::Impl::PlaceStatic(ColliderEntry& e) {
    Transform* t = e.collider->transform();
    bool inWorld = InPlay(e.object.get());
    if (inWorld) StaticChanged(e.object.get());
    e.object->setWorldTransform(ToBt(t->position(), t->rotation()) *
                                btTransform(btQuaternion::getIdentity(), ToBt(e.dims.center)));
    if (inWorld) {
        world.updateSingleAabb(e.object.get());
        StaticChanged(e.object.get());
    }
}

btTransform PhysicsWorld::Impl::RelativePose(const BodyEntry& b, const ColliderEntry& e) const {
    const Transform* bt = b.rb->transform();
    const Transform* ct = e.collider->transform();
    Quaternion inv = glm::inverse(bt->rotation());
    btTransform rel = ToBt(inv * (ct->position() - bt->position()), inv * ct->rotation());
    return rel * btTransform(btQuaternion::getIdentity(), ToBt(e.dims.center));
}

void PhysicsWorld::Impl::PlaceBodyTriggers(BodyEntry& b, bool refreshBoxes) {
    const btTransform& pose = b.body->getWorldTransform();
    // A body standing still leaves its triggers where they are (exactly the same
    // pose: any drift, however small, places them again).
    if (b.triggersPlaced && pose == b.triggersPose) return;
    for (int s : b.triggers) {
        ColliderEntry& e = colliders[s];
        e.object->setWorldTransform(pose * e.local);
        if (refreshBoxes && e.object->getBroadphaseHandle()) world.updateSingleAabb(e.object.get());
    }
    b.triggersPose = pose;
    b.triggersPlaced = true;
}

void PhysicsWorld::Impl::SetBodyPose(BodyEntry& b, const btTransform& t, bool teleport, bool inStep) {
    b.body->setWorldTransform(t);
    // A kinematic body keeps its previous pose here, so Bullet gives it the velocity of the move.
    if (teleport) b.body->setInterpolationWorldTransform(t);
    b.body->activate(true);
    if (teleport) b.version = b.rb->transform()->version();
    if (b.inWorld && !(inStep && !b.isKinematic)) world.updateSingleAabb(b.body.get());
    if (teleport) PlaceBodyTriggers(b);
}

void PhysicsWorld::Impl::SetGravity(const Vector3& g) {
    settings.gravity = g;
    world.setGravity(ToBt(g));
    for (auto& b : bodies)
        if (b.rb && b.useGravity && !b.isKinematic) {
            b.body->setGravity(ToBt(g));
            b.body->activate(true);
        }
}

void PhysicsWorld::Impl::ApplyBodyTunables(BodyEntry& b, float dt) {
    Rigidbody& rb = *b.rb;
    if (rb.mass == b.mass && rb.drag == b.drag && rb.angularDrag == b.angularDrag && dt == b.dampingDt &&
        rb.useGravity == b.useGravity && rb.isKinematic == b.isKinematic && rb.constraints == b.constraints)
        return;
    btRigidBody& body = *b.body;
    float mass = rb.mass > 0 ? rb.mass : 1e-3f;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // Not marked static: Bullet must keep deriving a kinematic body's velocity from its moves.
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = body.getCollisionShape();
        if (shape == &emptyShape) inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass); // a 0.5 m ball
        else shape->calculateLocalInertia(mass, inertia);
        body.setCollisionFlags(flags);
        body.setMassProps(mass, inertia);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
    bool gravity = rb.useGravity && !rb.isKinematic;
    body.setFlags(gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                          : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(gravity ? ToBt(settings.gravity) : btVector3(0, 0, 0));
    auto c = rb.constraints;
    using RC = RigidbodyConstraints;
    body.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0.f : 1.f,
                                   HasFlag(c, RC::FreezePositionY) ? 0.f : 1.f,
                                   HasFlag(c, RC::FreezePositionZ) ? 0.f : 1.f));
    body.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0.f : 1.f,
                                    HasFlag(c, RC::FreezeRotationY) ? 0.f : 1.f,
                                    HasFlag(c, RC::FreezeRotationZ) ? 0.f : 1.f));
    body.updateInertiaTensor();
    // Fast small bodies get a swept test so they do not tunnel through thin walls.
    float smallest = 0;
    for (int s : b.solids) {
        float h = SmallestHalfSize(colliders[s].dims);
        if (h > 0 && (smallest == 0 || h < smallest)) smallest = h;
    }
    body.setCcdMotionThreshold(rb.isKinematic ? 0 : smallest);
    body.setCcdSweptSphereRadius(0.9f * smallest);
    int kind = (body.getUserIndex() & kKindEmpty) | kKindBody | (rb.isKinematic ? 0 : kKindDynamic);
    body.setUserIndex(kind);
    b.mass = rb.mass;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.dampingDt = dt;
    b.useGravity = rb.useGravity;
    b.isKinematic = rb.isKinematic;
    b.constraints = rb.constraints;
}

void PhysicsWorld::Impl::RebuildBodyShape(int slot) {
    BodyEntry& b = bodies[slot];
    b.shapeDirty = false;
    std::vector<int>& usable = usableSolids;
    usable.clear();
    for (int s : b.solids) {
        if (colliders[s].isMesh && !b.rb->isKinematic) {
            if (!b.warnedMesh)
                Log::Error(
                    "MeshCollider on \"{}\" belongs to a dynamic Rigidbody and is left out of its collisions",
                    colliders[s].collider->name());
            b.warnedMesh = true;
            continue;
        }
        usable.push_back(s);
    }
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &emptyShape;
    if (usable.size() == 1 && IsIdentity(colliders[usable[0]].local)) {
        shape = colliders[usable[0]].shape.get();
    } else if (!usable.empty()) {
        compound = std::make_unique<btCompoundShape>(usable.size() > 4, static_cast<int>(usable.size()));
        for (int s : usable) compound->addChildShape(colliders[s].local, colliders[s].shape.get());
        shape = compound.get();
    }
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    b.layer = b.rb->gameObject()->layer();
    b.body->setUserIndex(kKindBody | (usable.empty() ? kKindEmpty : 0));
    b.mass = -1; // inertia follows the shape
    ApplyBodyTunables(b, lastDt);
    for (int s : b.triggers) {
        btCollisionObject* o = colliders[s].object.get();
        o->setUserIndex(kKindBody | kKindTrigger | (b.isKinematic ? 0 : kKindDynamic));
        Refilter(o, colliders[s].layer); // its pairs depend on the body's kind
    }
    if (b.inWorld) {
        // Its pairs were made for the old shape: they end, and the new box finds them again.
        world.updateSingleAabb(b.body.get());
        Refilter(b.body.get(), b.layer);
        b.body->activate(true);
    }
}

// A step begins by bringing Bullet up to date with the scene: what entered since the
// last step, settings, colliders that moved or changed, then the bodies and their moves.
void PhysicsWorld::Impl::Sync(float dt, bool stepFollows) {
    Flush();
    RefilterIfSettingsChanged();
    CheckChangedStatics();
    CheckBodyColliders();
    Flush(); // colliders that changed kind or shape above enter again
    UpdateBodies(dt);
    SweepDynamicMoves(stepFollows);
}

void PhysicsWorld::Impl::RefilterIfSettingsChanged() {
    if (!refilterAll) return;
    refilterAll = false;
    ++staticEpoch;
    for (auto& e : colliders)
        if (e.object) Refilter(e.object.get(), e.layer);
    for (auto& b : bodies)
        if (b.rb && b.inWorld) Refilter(b.body.get(), b.layer);
}

// Level geometry does not move: a static collider is looked at only when its
// transform or layer changed (the engine's TransformChanges) or it said its fields
// changed (Collider::ShapeChanged), never just because a step began.
void PhysicsWorld::Impl::CheckChangedStatics() {
    changes->Take(changedTransforms);
    for (Transform* t : changedTransforms)
        for (auto& component : t->gameObject()->components())
            if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->worldSlot() >= 0)
                if (colliders[c->worldSlot()].role == ColliderEntry::Role::Static)
                    CheckCollider(c->worldSlot());
    for (auto [slot, serial] : changedColliders)
        if (ColliderAlive(slot, serial) && colliders[slot].role != ColliderEntry::Role::Pending)
            CheckCollider(slot);
    changedColliders.clear();
}

// A body's colliders move with it all the time, and there are few of them: each step.
void PhysicsWorld::Impl::CheckBodyColliders() {
    bodySlots.clear();
    for (auto& b : bodies) {
        if (!b.rb || !b.inWorld) continue;
        bodySlots.insert(bodySlots.end(), b.solids.begin(), b.solids.end());
        bodySlots.insert(bodySlots.end(), b.triggers.begin(), b.triggers.end());
    }
    // Checking one may detach it and rebuild its body's lists, hence the copy.
    for (int s : bodySlots)
        if (colliders[s].collider && colliders[s].role != ColliderEntry::Role::Pending) CheckCollider(s);
}

// Changed tunables or a change of owner send the collider back to enter again; a
// move places a static, or re-poses a collider within its body.
void PhysicsWorld::Impl::CheckCollider(int slot) {
    ColliderEntry& e = colliders[slot];
    Collider& c = *e.collider;
    Transform* t = e.transform;
    uint64_t version = t->version();
    bool moved = version != e.version;
    if (moved) {
        e.version = version;
        e.scale = t->lossyScale();
    }
    bool rebuild = c.isTrigger != e.trigger || c.Dims(e.scale) != e.dims ||
                   (e.role != ColliderEntry::Role::BodySolid && c.gameObject()->layer() != e.layer) ||
                   (e.isMesh && static_cast<MeshCollider&>(c).revision() != e.meshRevision);
    if (moved && !rebuild) {
        // Re-parented under a body, or out from under its own?
        if (e.role == ColliderEntry::Role::Static) rebuild = FindBodySlot(c) >= 0;
        else rebuild = !t->IsChildOf(bodies[e.body].rb->transform());
    }
    if (rebuild) {
        MarkPending(slot);
        return;
    }
    if (!moved) return;
    if (e.role == ColliderEntry::Role::Static) {
        PlaceStatic(e);
        return;
    }
    btTransform local = RelativePose(bodies[e.body], e);
    if (SamePose(local, e.local)) return;
    e.local = local;
    bodies[e.body].triggersPlaced = false;
    if (e.role == ColliderEntry::Role::BodySolid) {
        BodyEntry& b = bodies[e.body];
        if (!b.shapeDirty) {
            b.shapeDirty = true;
            dirtyBodies.push_back(e.body);
        }
    }
}

// Tunables, transforms moved by the game (teleports) and kinematic moves.
void PhysicsWorld::Impl::UpdateBodies(float dt) {
    for (auto& b : bodies) {
        if (!b.rb || !b.inWorld) continue;
        Rigidbody& rb = *b.rb;
        if (rb.isKinematic != b.isKinematic || rb.gameObject()->layer() != b.layer)
            RebuildBodyShape(b.rb->worldSlot());
        else ApplyBodyTunables(b, dt);
        Transform* t = rb.transform();
        if (t->version() != b.version) SetBodyPose(b, ToBt(t->position(), t->rotation()), true, true);
        auto& move = rb.pendingMove();
        if (b.isKinematic && (move.hasPosition || move.hasRotation)) {
            SetBodyPose(b, MoveTarget(b, move), false);
            b.moved = true;
            move = {};
        }
    }
}

// Dynamic bodies' MovePosition: swept after every kinematic body has moved.
void PhysicsWorld::Impl::SweepDynamicMoves(bool stepFollows) {
    for (auto& b : bodies) {
        if (!b.rb || !b.inWorld) continue;
        auto& move = b.rb->pendingMove();
        if (!b.isKinematic && (move.hasPosition || move.hasRotation)) {
            btTransform target = MoveTarget(b, move);
            move = {};
            using Clock = std::chrono::steady_clock;
            const auto t0 = stats.phases ? Clock::now() : Clock::time_point{};
            SweepMove(b, target);
            if (stats.phases) stats.sweepSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        b.stepVelocity = b.body->getLinearVelocity();
        PlaceBodyTriggers(b, !stepFollows);
    }
}

btTransform PhysicsWorld::Impl::MoveTarget(const BodyEntry& b, const Rigidbody::PendingMove& move) const {
    const btTransform& now = b.body->getWorldTransform();
    return btTransform(move.hasRotation ? ToBt(move.rotation) : now.getRotation(),
                       move.hasPosition ? ToBt(move.position) : now.getOrigin());
}

void PhysicsWorld::Impl::ColliderChanged(int slot) {
    if (slot >= 0 && colliders[slot].collider) changedColliders.push_back({slot, colliders[slot].serial});
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& b : bodies) {
        if (!b.rb || !b.inWorld) continue;
        if (b.isKinematic) {
            if (!b.moved) continue;
            b.moved = false;
        } else if (!b.body->isActive()) {
            continue;
        }
        Transform* t = b.rb->transform();
        const btTransform& w = b.body->getWorldTransform();
        t->SetPositionAndRotation(ToVec(w.getOrigin()), ToQuat(w.getRotation()));
        b.version = t->version();
        // Its colliders moved with it; that is no reason to rebuild anything.
        for (int s : b.solids) colliders[s].version = colliders[s].transform->version();
        for (int s : b.triggers) colliders[s].version = colliders[s].transform->version();
    }
}

} // namespace pea
