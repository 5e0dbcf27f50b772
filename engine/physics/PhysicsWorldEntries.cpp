// Colliders and bodies entering and leaving the simulation.
//
// Entering is deferred: Register only records the component, and Flush (at the
// start of the next step, or before a query) builds the Bullet objects at the
// object's pose of that moment. Objects created and then placed in the same
// frame thus enter once, where they belong. Leaving is immediate, so Bullet
// never refers to a component that is gone.
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletShapes.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace pea {

namespace {
template <class E> int Allocate(std::vector<E>& table, std::vector<int>& free) {
    if (!free.empty()) {
        int s = free.back();
        free.pop_back();
        return s;
    }
    table.emplace_back();
    return static_cast<int>(table.size()) - 1;
}
} // namespace

int PhysicsWorld::Impl::SlotOf(const btCollisionObject* o, int childIndex) {
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
        auto* c = static_cast<const btCompoundShape*>(s);
        if (childIndex < 0 || childIndex >= c->getNumChildShapes()) return -1;
        return c->getChildShape(childIndex)->getUserIndex();
    }
    return s->getUserIndex();
}

int PhysicsWorld::Impl::FindBodySlot(const Collider& c) const {
    for (const Transform* t = c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->worldSlot() >= 0)
            return rb->worldSlot();
    return -1;
}

// --- colliders ------------------------------------------------------------------

void PhysicsWorld::Impl::Register(Collider& c) {
    if (c.worldSlot() >= 0) {
        ColliderEntry& e = colliders[c.worldSlot()];
        if (e.closing) e.reopen = true;
        return;
    }
    int slot = Allocate(colliders, freeColliders);
    ColliderEntry& e = colliders[slot];
    e = ColliderEntry{};
    e.collider = &c;
    e.serial = nextSerial++;
    e.inPending = true;
    pendingColliders.push_back(slot);
    c.worldSlot(slot);
}

// Takes the collider's Bullet object out of the simulation; the entry stays, as Pending.
void PhysicsWorld::Impl::DetachCollider(int slot) {
    ColliderEntry& e = colliders[slot];
    switch (e.role) {
    case ColliderEntry::Role::Pending: break;
    case ColliderEntry::Role::Static:
    case ColliderEntry::Role::BodyTrigger:
        if (e.role == ColliderEntry::Role::Static) StaticChanged(e.object.get());
        world.removeCollisionObject(e.object.get());
        e.object.reset();
        if (e.body >= 0) std::erase(bodies[e.body].triggers, slot);
        break;
    case ColliderEntry::Role::BodySolid:
        std::erase(bodies[e.body].solids, slot);
        if (!bodies[e.body].releasing) RebuildBodyShape(e.body);
        break;
    }
    e.role = ColliderEntry::Role::Pending;
    e.body = -1;
    e.shape.reset();
    e.mesh.reset();
}

void PhysicsWorld::Impl::MarkPending(int slot) {
    DetachCollider(slot);
    ColliderEntry& e = colliders[slot];
    if (!e.inPending) {
        e.inPending = true;
        pendingColliders.push_back(slot);
    }
}

void PhysicsWorld::Impl::Unregister(Collider& c) {
    int slot = c.worldSlot();
    if (slot < 0) return;
    if (colliders[slot].closing) { // disabled again by one of its own exit hooks
        colliders[slot].reopen = false;
        return;
    }
    int body = colliders[slot].body;
    DetachCollider(slot);
    // Its body's object hears the exits too, so the entry keeps naming it while they run.
    colliders[slot].body = body;
    colliders[slot].inPending = false;
    colliders[slot].closing = true;
    contacts.EndPairsOf(slot); // runs hooks; `colliders` may grow, so no references across it
    ColliderEntry& e = colliders[slot];
    bool reopen = e.reopen && e.collider;
    bool alive = e.collider != nullptr;
    e = ColliderEntry{};
    freeColliders.push_back(slot);
    if (alive) {
        c.worldSlot(-1);
        if (reopen) Register(c);
    }
}

void PhysicsWorld::Impl::ColliderDestroyed(int slot) {
    ColliderEntry& e = colliders[slot];
    if (e.closing) {
        e.collider = nullptr; // Unregister, further up the stack, frees the slot
        return;
    }
    // Gone without OnDisable (destroyed while never enabled in the world's eyes).
    DetachCollider(slot);
    e.collider = nullptr;
    e.closing = true;
    contacts.EndPairsOf(slot);
    colliders[slot] = ColliderEntry{};
    freeColliders.push_back(slot);
}

// Builds the collider's Bullet side for the body it belongs to now (or as static).
void PhysicsWorld::Impl::AttachCollider(int slot) {
    ColliderEntry& e = colliders[slot];
    Collider& c = *e.collider;
    Transform* t = c.transform();
    e.transform = t;
    e.version = t->version();
    e.scale = t->lossyScale();
    e.dims = c.Dims(e.scale);
    e.trigger = c.isTrigger;
    e.layer = c.gameObject()->layer();
    auto* mesh = dynamic_cast<MeshCollider*>(&c);
    e.isMesh = mesh != nullptr;
    if (mesh) {
        e.meshRevision = mesh->revision();
        if (std::string problem = mesh->Problem(); !problem.empty())
            Log::Error("MeshCollider on \"{}\": {}; it collides with nothing", c.name(), problem);
    }
    BuiltShape built = BuildShape(e.dims, mesh);
    e.shape = std::move(built.shape);
    e.mesh = std::move(built.mesh);
    e.shape->setUserIndex(slot);
    e.body = FindBodySlot(c);

    if (e.body >= 0 && !e.trigger) {
        BodyEntry& b = bodies[e.body];
        e.role = ColliderEntry::Role::BodySolid;
        e.local = RelativePose(b, e);
        b.solids.push_back(slot);
        if (!b.shapeDirty) {
            b.shapeDirty = true;
            dirtyBodies.push_back(e.body);
        }
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(e.shape.get());
    obj->setUserPointer(this);
    int group = LayerGroup(e.layer);
    int mask = static_cast<int>(settings.collisionMask[e.layer & 31]);
    if (e.body >= 0) {
        BodyEntry& b = bodies[e.body];
        e.role = ColliderEntry::Role::BodyTrigger;
        e.local = RelativePose(b, e);
        b.triggers.push_back(slot);
        obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
        obj->setUserIndex(kKindBody | kKindTrigger | (b.isKinematic ? 0 : kKindDynamic));
        obj->setUserIndex2(e.body + 1);
        obj->setActivationState(DISABLE_DEACTIVATION);
        obj->setWorldTransform(b.body->getWorldTransform() * e.local);
    } else {
        e.role = ColliderEntry::Role::Static;
        t->WatchChanges(*changes); // CheckChangedStatics hears when it moves
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        else flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        obj->setCollisionFlags(flags);
        obj->setUserIndex(e.trigger ? kKindTrigger : 0);
        obj->setUserIndex2(0);
        obj->setActivationState(ISLAND_SLEEPING);
    }
    e.object = std::move(obj);
    if (e.role == ColliderEntry::Role::Static) {
        PlaceStatic(e);
        staticsToAdd.push_back(slot); // Flush adds them together
        return;
    }
    world.addCollisionObject(e.object.get(), group, mask);
}

// --- bodies -----------------------------------------------------------------------

void PhysicsWorld::Impl::Register(Rigidbody& rb) {
    if (rb.worldSlot() >= 0) return;
    int slot = Allocate(bodies, freeBodies);
    BodyEntry& b = bodies[slot];
    b = BodyEntry{};
    b.rb = &rb;
    b.serial = nextSerial++;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape, btVector3(0.2f, 0.2f, 0.2f));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kKindBody | kKindEmpty);
    b.body->setUserIndex2(slot + 1);
    b.body->setUserPointer(this);
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.layer = rb.gameObject()->layer();
    Transform* t = rb.transform();
    b.body->setWorldTransform(ToBt(t->position(), t->rotation()));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    ApplyBodyTunables(b, lastDt);
    rb.worldSlot(slot);
    pendingBodies.push_back(slot);
    // Colliders below it (static so far, or on a body further up) now belong to it.
    for (Collider* c : rb.GetComponentsInChildren<Collider>())
        if (c->worldSlot() >= 0 && !colliders[c->worldSlot()].closing) MarkPending(c->worldSlot());
}

void PhysicsWorld::Impl::ReleaseBody(int slot) {
    BodyEntry& b = bodies[slot];
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    b.releasing = true;
    // Its colliders go back to waiting; the next flush attaches them elsewhere or makes them static.
    auto attached = b.solids;
    attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
    for (int s : attached) MarkPending(s);
    bodies[slot] = BodyEntry{};
    freeBodies.push_back(slot);
}

void PhysicsWorld::Impl::Unregister(Rigidbody& rb) {
    int slot = rb.worldSlot();
    if (slot < 0) return;
    rb.worldSlot(-1);
    ReleaseBody(slot);
}

void PhysicsWorld::Impl::BodyDestroyed(int slot) { ReleaseBody(slot); }

void PhysicsWorld::Impl::Flush() {
    if (!pendingColliders.empty()) {
        for (size_t i = 0; i < pendingColliders.size(); ++i) {
            int slot = pendingColliders[i];
            ColliderEntry& e = colliders[slot];
            if (!e.inPending || !e.collider) continue;
            e.inPending = false;
            AttachCollider(slot);
        }
        pendingColliders.clear();
    }
    if (!staticsToAdd.empty()) {
        // A level's worth of statics goes in as one batch with one tree rebuild.
        constexpr size_t kBulk = 64;
        bool bulk = staticsToAdd.size() >= kBulk;
        if (bulk) broadphase.BeginBulk();
        for (int slot : staticsToAdd) {
            ColliderEntry& e = colliders[slot];
            world.addCollisionObject(e.object.get(), LayerGroup(e.layer),
                                     static_cast<int>(settings.collisionMask[e.layer & 31]));
        }
        if (bulk) broadphase.EndBulk();
        for (int slot : staticsToAdd) StaticChanged(colliders[slot].object.get());
        staticsToAdd.clear();
    }
    for (int slot : dirtyBodies)
        if (bodies[slot].rb && bodies[slot].shapeDirty) RebuildBodyShape(slot);
    dirtyBodies.clear();
    if (!pendingBodies.empty()) {
        for (int slot : pendingBodies) {
            BodyEntry& b = bodies[slot];
            if (!b.rb || b.inWorld) continue;
            Transform* t = b.rb->transform();
            SetBodyPose(b, ToBt(t->position(), t->rotation()), true);
            b.version = t->version();
            world.addRigidBody(b.body.get(), LayerGroup(b.layer),
                               static_cast<int>(settings.collisionMask[b.layer & 31]));
            b.inWorld = true;
            PlaceBodyTriggers(b);
        }
        pendingBodies.clear();
    }
}

} // namespace pea
