#pragma once
// Internal to engine/physics: the Bullet side of the physics world. Game code
// never includes this (it sees Rigidbody, Collider and Physics only).
//
// Every enabled collider and rigid body has an entry in a slot table. Bullet
// objects carry their kind in their user index (read by the pair filter) and
// their body's slot + 1 in user index 2; each Bullet shape carries its
// collider's slot in its user index, which is how contacts, rays and sweeps find
// the collider (for a compound, through the child shape).
#include "engine/physics/BulletShapes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StaticTreeBroadphase.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace pea {

enum ObjectKind : int {
    kKindBody = 1,    // attached to a rigid body
    kKindDynamic = 2, // attached to a body that is not kinematic
    kKindTrigger = 4,
    kKindEmpty = 8,   // a body without a solid collider: touches nothing
    kKindParked = 16, // put away for later (ParkObject): touches nothing, found by no query
};

/// Whether two Bullet objects of these kinds (and bodies, 0 for none) may form a pair.
/// Static against static never does; solids pair when one side is dynamic;
/// triggers pair with anything that has a body, except their own body.
inline bool PairWanted(int kindA, int kindB, int bodyA, int bodyB) {
    int both = kindA | kindB;
    if (both & (kKindEmpty | kKindParked)) return false;
    if (bodyA != 0 && bodyA == bodyB) return false;
    if (!(both & kKindBody)) return false;
    if (both & kKindTrigger) return true;
    return (both & kKindDynamic) != 0;
}

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToQuat(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

struct ColliderEntry {
    enum class Role : uint8_t { Pending, Static, BodySolid, BodyTrigger };
    Collider* collider = nullptr; // null once the component is gone
    Transform* transform = nullptr;
    uint32_t serial = 0; // unique per registration; 0 marks a free slot
    Role role = Role::Pending;
    bool inPending = false;
    bool closing = false; // its exit hooks are running
    bool reopen = false;  // enabled again while closing
    bool trigger = false;
    bool isMesh = false;
    int layer = 0;
    int body = -1;
    /// Keys of its pairs in the contact tracker, so that leaving ends them without a walk over every pair.
    std::vector<uint64_t> pairKeys;
    uint64_t version = 0;
    Vector3 scale{1};
    ColliderDims dims;
    uint64_t meshRevision = 0;
    btTransform local = btTransform::getIdentity(); // shape pose in the body's frame
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshShapeData> mesh;
    std::unique_ptr<btCollisionObject> object; // Static and BodyTrigger roles

    /// Back to a free slot's state. The pair list keeps its storage, so a pooled
    /// collider going round through the slot allocates nothing for its pairs.
    void Reset() {
        std::vector<uint64_t> keys = std::move(pairKeys);
        keys.clear();
        *this = ColliderEntry{};
        pairKeys = std::move(keys);
    }
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    uint32_t serial = 0;
    bool inWorld = false;
    bool moved = false;      // a kinematic move this step: write its pose back
    bool releasing = false;  // its colliders are being handed back; skip shape rebuilds
    bool shapeDirty = false; // a solid collider joined since the last rebuild
    int movingIndex = -1;    // its place in Bullet's list of moving bodies while in play (TakeOffLists)
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<int> solids, triggers;
    int layer = 0;
    uint64_t version = 0;
    btVector3 stepVelocity{0, 0, 0};
    /// The body's pose when its triggers were last placed (PlaceBodyTriggers); only
    /// while `triggersPlaced`, which a trigger's new pose in the body clears.
    btTransform triggersPose = btTransform::getIdentity();
    bool triggersPlaced = false;
    // Tunables as last applied.
    float mass = -1, drag = -1, angularDrag = -1, dampingDt = -1;
    bool useGravity = true, isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool warnedMesh = false;
    /// Static solids around the body, for MovePosition sweeps (PhysicsWorldMoves.cpp).
    struct Neighbourhood {
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        uint64_t epoch = 0; // the world's staticEpoch when gathered
        std::vector<const btCollisionObject*> statics;
    } near;
};

/// The Bullet side of a collider that left the simulation but still exists (a
/// pooled blast put away), kept so that entering again builds nothing. Its object
/// keeps its broadphase proxy, parked (ParkObject).
struct ParkedCollider {
    Collider* owner = nullptr;
    ColliderDims dims;
    bool isMesh = false;
    uint64_t meshRevision = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshShapeData> mesh;
    std::unique_ptr<btCollisionObject> object;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    /// Bullet's pools of contact manifolds and pair algorithms, filled in at start-up
    /// (every slot written, so all of it resident): its default of 4096 each is 4.3 MB,
    /// where a level's bodies touch a few dozen pairs at once. Past the pool Bullet
    /// allocates a pair's manifold one by one, so a crowded moment still works.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    PhysicsSettings settings;
    StepStats stats;

    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    StaticTreeBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    } filter;

    std::vector<ColliderEntry> colliders;
    std::vector<BodyEntry> bodies;
    std::vector<int> freeColliders, freeBodies;
    std::vector<int> pendingColliders, pendingBodies, dirtyBodies, staticsToAdd;
    /// Where the engine notes moved transforms of static colliders (TransformChanges.h).
    TransformChanges* changes = nullptr;
    std::vector<Transform*> changedTransforms;              // scratch of CheckChangedStatics
    std::vector<std::pair<int, uint32_t>> changedColliders; // slot, serial: Collider::ShapeChanged
    std::vector<int> bodySlots;                             // scratch of CheckBodyColliders
    std::vector<int> releasedSlots;                         // scratch of ReleaseBody
    std::vector<int> usableSolids;                          // scratch of RebuildBodyShape
    // Bullet objects of disabled colliders and bodies, by the component's parkedSlot().
    std::vector<ParkedCollider> parkedColliders;
    struct ParkedBody {
        Rigidbody* owner = nullptr;
        std::unique_ptr<btRigidBody> body;
    };
    std::vector<ParkedBody> parkedBodies;
    std::vector<int> freeParkedColliders, freeParkedBodies;
    uint32_t nextSerial = 1;
    uint64_t staticEpoch = 1;
    bool refilterAll = false;
    float lastDt = 0.02f;
    ContactTracker contacts{*this};

    // Entries (PhysicsWorldEntries.cpp).
    void Register(Collider& c);
    void Unregister(Collider& c);
    void ColliderDestroyed(int slot);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void BodyDestroyed(int slot);
    /// Colliders and bodies waiting to enter the simulation enter it.
    void Flush();
    bool ColliderAlive(int slot, uint32_t serial) const {
        return slot >= 0 && colliders[slot].serial == serial && colliders[slot].collider;
    }
    bool BodyAlive(int slot, uint32_t serial) const {
        return slot >= 0 && bodies[slot].serial == serial && bodies[slot].rb;
    }
    /// The registered rigid body a collider belongs to, from the hierarchy; -1 for none.
    int FindBodySlot(const Collider& c) const;
    /// The collider slot a Bullet contact, ray or sweep result names; -1 for none.
    static int SlotOf(const btCollisionObject* o, int childIndex);

    // Poses and tunables (PhysicsWorldSync.cpp).
    /// `stepFollows`: a Bullet step comes next and refreshes every awake box itself.
    void Sync(float dt, bool stepFollows = false);
    void RefilterIfSettingsChanged();
    void CheckChangedStatics();
    void CheckBodyColliders();
    /// Compares one collider with what Bullet has of it: a move places it, changed
    /// tunables or a new owner send it back to enter again.
    void CheckCollider(int slot);
    void UpdateBodies(float dt);
    void SweepDynamicMoves(bool stepFollows);
    btTransform MoveTarget(const BodyEntry& b, const Rigidbody::PendingMove& move) const;
    /// Collider::ShapeChanged: the collider is checked at the next sync.
    void ColliderChanged(int slot);
    void WriteBack();
    void ApplyBodyTunables(BodyEntry& b, float dt);
    void RebuildBodyShape(int bodySlot);
    /// New filter bits for the object's layer, in place: its pairs are found again.
    void Refilter(btCollisionObject* o, int layer);
    /// A static object appeared, moved or left: sleeping bodies near it wake, and
    /// the static neighbourhoods cached for MovePosition go stale.
    void StaticChanged(const btCollisionObject* o);
    /// Many statics changed at once (a level loaded): every dynamic body wakes.
    void WakeBodies();
    void PlaceStatic(ColliderEntry& e);
    /// Moves a body's triggers with it. They never sleep, so when a step follows,
    /// its own box pass places them in the broadphase and `refreshBoxes` can be false.
    void PlaceBodyTriggers(BodyEntry& b, bool refreshBoxes = true);
    btTransform RelativePose(const BodyEntry& b, const ColliderEntry& e) const;
    /// Puts the body at `t`. A teleport also resets the pose Bullet derives a kinematic
    /// body's velocity from, and moves its triggers. `inStep`: the coming step refreshes
    /// an awake body's broadphase box anyway.
    void SetBodyPose(BodyEntry& b, const btTransform& t, bool teleport, bool inStep = false);
    void SweepMove(BodyEntry& b, const btTransform& target);
    void SetGravity(const Vector3& g);
    // Queries (PhysicsWorldQueries.cpp); `triggers` says whether triggers are reported.
    bool queriesHitTriggers = true;
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 bool triggers, RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, bool triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask, bool triggers);

    /// Puts a Bullet object away for later: off the world's lists as Bullet's own
    /// remove takes it off, but keeping its broadphase proxy, parked (which Bullet's
    /// remove would free, with its tree nodes, and entering again allocate). It pairs
    /// with nothing, is found by no query, is not simulated, counts in none of the
    /// world's figures and has no shape of its own. Enter brings it back.
    void ParkObject(btCollisionObject* o);
    /// Puts the object into play with these filter bits: back from parking, or added.
    void Enter(btCollisionObject* o, int group, int mask);
    /// Takes the object out of Bullet's world for good, parked or not.
    void RemoveObject(btCollisionObject* o);
    /// Off the world's object list (and its moving bodies' list), as Bullet's own remove takes it off.
    void TakeOffLists(btCollisionObject* o);
    /// The body is at `index` in Bullet's list of moving bodies.
    void NoteMovingIndex(btRigidBody* rb, int index);
    /// In Bullet's world and in play (not parked).
    static bool InPlay(const btCollisionObject* o) {
        return o->getBroadphaseHandle() && !StaticTreeBroadphase::IsParked(o->getBroadphaseHandle());
    }

    void AttachCollider(int slot);
    /// `park`: the collider stays and may come back; keep its Bullet objects for it.
    void DetachCollider(int slot, bool park = true);
    void ParkCollider(ColliderEntry& e);
    /// The collider's parked shape if it fits `dims`; its parked object stays in the slot.
    ParkedCollider TakeParked(Collider& c, const ColliderDims& dims, bool isMesh, uint64_t meshRevision);
    std::unique_ptr<btCollisionObject> TakeParkedObject(Collider& c);
    std::unique_ptr<btRigidBody> TakeParked(Rigidbody& rb);
    /// A component with parked objects is being destroyed.
    void DropParked(Collider& c);
    void DropParked(Rigidbody& rb);
    /// Detaches and queues the collider to be attached again by the next Flush.
    void MarkPending(int slot);
    /// `park`: the body component stays and may come back; keep its Bullet body for it.
    void ReleaseBody(int slot, bool park);
    void RepoolCollidersBelow(GameObject& go);
    /// Empties the slot, keeping its lists' storage for the next body.
    void ResetBodyEntry(int slot);
};

/// Group and mask bits of a Bullet object on `layer`.
int LayerGroup(int layer);

} // namespace pea
