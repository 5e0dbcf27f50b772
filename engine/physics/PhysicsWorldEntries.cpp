// Colliders and bodies entering and leaving the simulation.
//
// Entering is deferred: Register only records the component, and Flush (at the
// start of the next step, or before a query) builds the Bullet objects at the
// object's pose of that moment. Objects created and then placed in the same
// frame thus enter once, where they belong. Leaving is immediate, so Bullet
// never refers to a component that is gone.
//
// A component that leaves but lives on (disabled, or its object deactivated: a
// pooled blast put away) keeps its Bullet objects, parked with their broadphase
// proxies (ParkObject), and enters again with them: a pool cycling its objects
// allocates nothing, Bullet included.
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

// A fresh object in the old one's place, keeping the parked proxy it holds.
template <class T, class... Args> void Renew(T& o, Args&&... args) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    int index = o.getWorldArrayIndex();
    o.~T();
    ::new (&o) T(std::forward<Args>(args)...);
    o.setBroadphaseHandle(proxy);
    o.setWorldArrayIndex(index);
}
} // namespace

void PhysicsWorld::Impl::TakeOffLists(btCollisionObject* o) {
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    int i = o->getWorldArrayIndex();
    objects.swap(i, objects.size() - 1);
    objects.pop_back();
    if (i < objects.size()) objects[i]->setWorldArrayIndex(i);
    o->setWorldArrayIndex(-1);
    auto* rb = btRigidBody::upcast(o);
    if (!rb) return;
    // Bullet's own remove looks for the body in its list of moving bodies from the
    // front, which makes unloading thousands of bodies quadratic; each body here
    // knows its place (NoteMovingIndex), and the list is searched only if it does not.
    btAlignedObjectArray<btRigidBody*>& moving = world.getNonStaticRigidBodies();
    int slot = rb->getUserIndex2() - 1;
    int at = slot >= 0 && slot < static_cast<int>(bodies.size()) && bodies[slot].body.get() == rb
                 ? bodies[slot].movingIndex
                 : -1;
    if (at < 0 || at >= moving.size() || moving[at] != rb) at = moving.findLinearSearch(rb);
    if (at >= moving.size()) return;
    moving.swap(at, moving.size() - 1);
    moving.pop_back();
    if (at < moving.size()) NoteMovingIndex(moving[at], at);
}

void PhysicsWorld::Impl::NoteMovingIndex(btRigidBody* rb, int index) {
    int slot = rb->getUserIndex2() - 1;
    if (slot >= 0 && slot < static_cast<int>(bodies.size()) && bodies[slot].body.get() == rb)
        bodies[slot].movingIndex = index;
}

void PhysicsWorld::Impl::ParkObject(btCollisionObject* o) {
    if (btBroadphaseProxy* p = o->getBroadphaseHandle(); p && !StaticTreeBroadphase::IsParked(p)) {
        broadphase.Park(p, &dispatcher);
        // Off the world's lists too, as Bullet's own remove takes it off, so that its
        // steps pass over nothing of it.
        TakeOffLists(o);
    }
    o->setCollisionShape(&emptyShape); // its own may be freed while it waits
    o->setUserIndex(kKindParked);
    o->setUserIndex2(0);
}

void PhysicsWorld::Impl::Enter(btCollisionObject* o, int group, int mask) {
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    auto* rb = btRigidBody::upcast(o);
    if (!p) {
        if (!rb) return world.addCollisionObject(o, group, mask);
        world.addRigidBody(rb, group, mask);
        if (!rb->isStaticObject()) NoteMovingIndex(rb, world.getNonStaticRigidBodies().size() - 1);
        return;
    }
    if (!StaticTreeBroadphase::IsParked(p)) return; // in play already
    // Back from parking: what Bullet's own add does, with the proxy it kept and
    // the box Bullet's own update gives an object.
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    o->setWorldArrayIndex(objects.size());
    objects.push_back(o);
    if (rb) {
        if (!rb->isStaticOrKinematicObject() && !(rb->getFlags() & BT_DISABLE_WORLD_GRAVITY))
            rb->setGravity(world.getGravity());
        if (!rb->isStaticObject()) {
            world.getNonStaticRigidBodies().push_back(rb);
            NoteMovingIndex(rb, world.getNonStaticRigidBodies().size() - 1);
        } else {
            rb->setActivationState(ISLAND_SLEEPING);
        }
    }
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    broadphase.Unpark(p, lo - pad, hi + pad, group, mask, &dispatcher);
}

void PhysicsWorld::Impl::RemoveObject(btCollisionObject* o) {
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) return;
    // What Bullet's own remove does, less its walk over every pair of the world to
    // free the proxy's contacts (which makes unloading a level quadratic): the
    // broadphase ends the proxy's pairs from its partner list, contacts and all.
    if (!StaticTreeBroadphase::IsParked(p)) TakeOffLists(o); // a parked one is on none of the lists
    broadphase.destroyProxy(p, &dispatcher);
    o->setBroadphaseHandle(nullptr);
}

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
    e.Reset();
    e.collider = &c;
    e.serial = nextSerial++;
    e.inPending = true;
    pendingColliders.push_back(slot);
    c.worldSlot(slot);
}

// Takes the collider's Bullet object out of the simulation; the entry stays, as Pending.
void PhysicsWorld::Impl::DetachCollider(int slot, bool park) {
    ColliderEntry& e = colliders[slot];
    park = park && e.collider && e.shape;
    switch (e.role) {
    case ColliderEntry::Role::Pending: break;
    case ColliderEntry::Role::Static:
    case ColliderEntry::Role::BodyTrigger:
        if (e.role == ColliderEntry::Role::Static) StaticChanged(e.object.get());
        if (park) ParkObject(e.object.get());
        else RemoveObject(e.object.get());
        if (e.body >= 0) std::erase(bodies[e.body].triggers, slot);
        break;
    case ColliderEntry::Role::BodySolid:
        std::erase(bodies[e.body].solids, slot);
        if (!bodies[e.body].releasing) RebuildBodyShape(e.body);
        break;
    }
    e.role = ColliderEntry::Role::Pending;
    e.body = -1;
    if (park) ParkCollider(e);
    e.object.reset();
    e.shape.reset();
    e.mesh.reset();
}

// A pooled object goes in and out of the simulation all the time: its Bullet
// objects wait for it, parked, instead of being destroyed and built again.
void PhysicsWorld::Impl::ParkCollider(ColliderEntry& e) {
    Collider& c = *e.collider;
    int p = c.parkedSlot();
    if (p < 0) {
        p = Allocate(parkedColliders, freeParkedColliders);
        c.parkedSlot(p);
    }
    ParkedCollider& k = parkedColliders[p];
    k.owner = &c;
    k.dims = e.dims;
    k.isMesh = e.isMesh;
    k.meshRevision = e.meshRevision;
    k.shape = std::move(e.shape);
    k.mesh = std::move(e.mesh);
    if (e.object) {
        if (k.object) RemoveObject(k.object.get());
        k.object = std::move(e.object);
    }
}

ParkedCollider PhysicsWorld::Impl::TakeParked(Collider& c, const ColliderDims& dims, bool isMesh,
                                              uint64_t meshRevision) {
    ParkedCollider out;
    if (c.parkedSlot() < 0) return out;
    ParkedCollider& k = parkedColliders[c.parkedSlot()];
    if (k.dims == dims && k.isMesh == isMesh && k.meshRevision == meshRevision) {
        out.shape = std::move(k.shape);
        out.mesh = std::move(k.mesh);
    }
    k.shape.reset();
    k.mesh.reset();
    return out; // the slot stays the collider's, for its next time out
}

std::unique_ptr<btCollisionObject> PhysicsWorld::Impl::TakeParkedObject(Collider& c) {
    if (c.parkedSlot() < 0) return nullptr;
    return std::move(parkedColliders[c.parkedSlot()].object);
}

std::unique_ptr<btRigidBody> PhysicsWorld::Impl::TakeParked(Rigidbody& rb) {
    if (rb.parkedSlot() < 0) return nullptr;
    return std::move(parkedBodies[rb.parkedSlot()].body);
}

void PhysicsWorld::Impl::DropParked(Collider& c) {
    ParkedCollider& k = parkedColliders[c.parkedSlot()];
    if (k.object) RemoveObject(k.object.get());
    k = ParkedCollider{};
    freeParkedColliders.push_back(c.parkedSlot());
    c.parkedSlot(-1);
}

void PhysicsWorld::Impl::DropParked(Rigidbody& rb) {
    ParkedBody& k = parkedBodies[rb.parkedSlot()];
    if (k.body) RemoveObject(k.body.get());
    k = ParkedBody{};
    freeParkedBodies.push_back(rb.parkedSlot());
    rb.parkedSlot(-1);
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
    e.Reset();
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
    DetachCollider(slot, false);
    e.collider = nullptr;
    e.closing = true;
    contacts.EndPairsOf(slot);
    colliders[slot].Reset();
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
    ParkedCollider parked = TakeParked(c, e.dims, e.isMesh, e.meshRevision);
    if (parked.shape) {
        e.shape = std::move(parked.shape);
        e.mesh = std::move(parked.mesh);
    } else {
        BuiltShape built = BuildShape(e.dims, mesh);
        e.shape = std::move(built.shape);
        e.mesh = std::move(built.mesh);
    }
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
    std::unique_ptr<btCollisionObject> obj = TakeParkedObject(c);
    if (obj) Renew(*obj); // stays parked until it enters below (or with the statics, in Flush)
    else obj = std::make_unique<btCollisionObject>();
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
    Enter(e.object.get(), group, mask);
}

// --- bodies -----------------------------------------------------------------------

void PhysicsWorld::Impl::Register(Rigidbody& rb) {
    if (rb.worldSlot() >= 0) return;
    int slot = Allocate(bodies, freeBodies); // a fresh or reset entry (ResetBodyEntry)
    BodyEntry& b = bodies[slot];
    b.rb = &rb;
    b.serial = nextSerial++;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape, btVector3(0.2f, 0.2f, 0.2f));
    if (std::unique_ptr<btRigidBody> parked = TakeParked(rb)) {
        Renew(*parked, info); // its proxy stays parked until Flush enters it
        b.body = std::move(parked);
    } else {
        b.body = std::make_unique<btRigidBody>(info);
    }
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
    RepoolCollidersBelow(*rb.gameObject());
}

// The enabled colliders of an active object and its active descendants go back to
// waiting, found without building a list (a pooled body enters often).
void PhysicsWorld::Impl::RepoolCollidersBelow(GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (auto& component : go.components())
        if (auto* c = dynamic_cast<Collider*>(component.get()); c && !c->destroying() && c->worldSlot() >= 0)
            if (!colliders[c->worldSlot()].closing) MarkPending(c->worldSlot());
    for (Transform* child : go.transform()->children()) RepoolCollidersBelow(*child->gameObject());
}

void PhysicsWorld::Impl::ReleaseBody(int slot, bool park) {
    BodyEntry& b = bodies[slot];
    park = park && b.rb;
    if (park) ParkObject(b.body.get());
    else RemoveObject(b.body.get());
    b.inWorld = false;
    b.releasing = true;
    // Its colliders go back to waiting; the next flush attaches them elsewhere or makes them static.
    releasedSlots.assign(b.solids.begin(), b.solids.end());
    releasedSlots.insert(releasedSlots.end(), b.triggers.begin(), b.triggers.end());
    for (int s : releasedSlots) MarkPending(s);
    if (park) {
        int p = b.rb->parkedSlot();
        if (p < 0) {
            p = Allocate(parkedBodies, freeParkedBodies);
            b.rb->parkedSlot(p);
        }
        parkedBodies[p].owner = b.rb;
        parkedBodies[p].body = std::move(b.body);
    }
    ResetBodyEntry(slot);
    freeBodies.push_back(slot);
}

void PhysicsWorld::Impl::ResetBodyEntry(int slot) {
    BodyEntry& b = bodies[slot];
    std::vector<int> solids = std::move(b.solids), triggers = std::move(b.triggers);
    std::vector<const btCollisionObject*> statics = std::move(b.near.statics);
    solids.clear();
    triggers.clear();
    statics.clear();
    b = BodyEntry{};
    b.solids = std::move(solids);
    b.triggers = std::move(triggers);
    b.near.statics = std::move(statics);
}

void PhysicsWorld::Impl::Unregister(Rigidbody& rb) {
    int slot = rb.worldSlot();
    if (slot < 0) return;
    rb.worldSlot(-1);
    ReleaseBody(slot, true);
}

void PhysicsWorld::Impl::BodyDestroyed(int slot) { ReleaseBody(slot, false); }

void PhysicsWorld::Impl::Flush() {
    // A level's worth of objects (a scene load, a sub-map switched on) leaves its
    // pairs to one pass of the next step rather than one tree query per object.
    constexpr size_t kBulk = 64;
    if (pendingColliders.size() + pendingBodies.size() >= kBulk) broadphase.DeferPairs();
    // Bodies about to enter take their pose of now first, so that their triggers
    // enter where they belong, not where the bodies were made (thousands made at
    // the origin would pile up in one spot of the tree).
    for (int slot : pendingBodies)
        if (BodyEntry& b = bodies[slot]; b.rb && !b.inWorld) {
            Transform* t = b.rb->transform();
            b.body->setWorldTransform(ToBt(t->position(), t->rotation()));
        }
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
        bool bulk = staticsToAdd.size() >= kBulk;
        if (bulk) broadphase.BeginBulk();
        for (int slot : staticsToAdd) {
            ColliderEntry& e = colliders[slot];
            Enter(e.object.get(), LayerGroup(e.layer),
                  static_cast<int>(settings.collisionMask[e.layer & 31]));
        }
        if (bulk) broadphase.EndBulk();
        // A level's worth wakes every body once (each falls asleep again soon) instead
        // of asking the broadphase around each static: where thousands coincide (made at
        // one point and left there), each such query would meet all the others.
        if (bulk) WakeBodies();
        else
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
            Enter(b.body.get(), LayerGroup(b.layer), static_cast<int>(settings.collisionMask[b.layer & 31]));
            b.inWorld = true;
            PlaceBodyTriggers(b);
        }
        pendingBodies.clear();
    }
}

} // namespace pea
