// Ray and overlap queries against the simulation as the last step left it.
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace pea {

namespace {

// Rays longer than this are cut: Bullet needs a finite end point.
constexpr float kMaxRayLength = 1e5f;

// Shared filter of rays and overlaps. Only the object's group bits are tested against the caller's
// mask; the object's own mask plays no part. Empty and parked objects are refused by kind,
// whatever layer they are on.
bool Reportable(const btBroadphaseProxy* proxy, int layerMask, bool triggers) {
    if (!(proxy->m_collisionFilterGroup & layerMask)) return false;
    int kind = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
    if (kind & (kKindEmpty | kKindParked)) return false;
    return triggers || !(kind & kKindTrigger);
}

struct RayHits : btCollisionWorld::RayResultCallback {
    struct Hit {
        int slot;
        btScalar fraction;
        btVector3 normal;
    };
    RayHits(int mask, bool triggers, bool all) : m_mask(mask), m_triggers(triggers), m_all(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Reportable(proxy, m_mask, m_triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet puts the child's index where a mesh puts its triangle's.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = PhysicsWorld::Impl::SlotOf(r.m_collisionObject, child);
        if (slot < 0) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        if (m_all) {
            hits.push_back({slot, r.m_hitFraction, n});
            return m_closestHitFraction; // keep looking past this one
        }
        closest = {slot, r.m_hitFraction, n};
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
    std::vector<Hit> hits; // every hit, when all are asked for
    // The nearest, when only it is: kept in place, so a single ray allocates nothing.
    Hit closest{-1, 1, btVector3(0, 0, 0)};
    int m_mask;
    bool m_triggers, m_all;
};

// Collects the slots of colliders touching the probe, each once, in the order Bullet reports them.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* probe, int mask, bool triggers)
        : m_probe(probe), m_mask(mask), m_triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Reportable(proxy, m_mask, m_triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap: points up to 0.0001 apart count as touching, while one at
        // 0.001 is dropped.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe can come as either side of the pair, so the object and its child index must
        // both be taken from the other side.
        bool probeFirst = w0->getCollisionObject() == m_probe;
        const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        int slot = PhysicsWorld::Impl::SlotOf(o, probeFirst ? index1 : index0);
        // One collider can yield several contact points, hence the search before adding.
        if (slot >= 0 && std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
        return 0;
    }
    std::vector<int> slots;
    const btCollisionObject* m_probe;
    int m_mask;
    bool m_triggers;
};

} // namespace

// Turns a ray into Bullet's two end points. On false the outputs are not set. The negated
// comparisons also reject NaN, and a zero or infinite direction is refused before the division by
// its length.
static bool RayEnds(const Vector3& origin, const Vector3& direction, float maxDistance, btVector3& from,
                    btVector3& to, float& length) {
    float d = glm::length(direction);
    if (!(d > 1e-12f) || !(maxDistance > 0) || !std::isfinite(d)) return false;
    length = std::min(maxDistance, kMaxRayLength);
    from = ToBt(origin);
    // The direction need not be unit length: (0, 0, 2) with a distance of 10 ends 10 units along
    // z, not 20.
    to = ToBt(origin + direction / d * length);
    return true;
}

bool PhysicsWorld::Impl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                 int layerMask, bool triggers, RaycastHit* hit) {
    Flush();
    btVector3 from, to;
    float length;
    if (!RayEnds(origin, direction, maxDistance, from, to, length)) return false;
    RayHits cb(layerMask, triggers, false);
    world.rayTest(from, to, cb);
    if (cb.closest.slot < 0) return false;
    if (hit) {
        const auto& h = cb.closest;
        hit->collider = colliders[h.slot].collider;
        hit->distance = h.fraction * length;
        hit->point = ToVec(from.lerp(to, h.fraction));
        hit->normal = ToVec(btVector3(h.normal).safeNormalize());
    }
    return true;
}

// Returns hits sorted nearest first, one per collider; a ray that RayEnds refuses gives an empty
// list.
std::vector<RaycastHit> PhysicsWorld::Impl::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                       float maxDistance, int layerMask, bool triggers) {
    Flush();
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length;
    if (!RayEnds(origin, direction, maxDistance, from, to, length)) return out;
    RayHits cb(layerMask, triggers, true);
    world.rayTest(from, to, cb);
    // One hit per collider: its nearest (a mesh reports every triangle crossed).
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    std::vector<int> seen;
    for (const auto& h : cb.hits) {
        // With the hits sorted, a slot's first appearance is its nearest: slot 4 at 0.2, 7 at 0.3
        // and 4 at 0.6 give 4, then 7.
        if (std::find(seen.begin(), seen.end(), h.slot) != seen.end()) continue;
        seen.push_back(h.slot);
        RaycastHit r;
        r.collider = colliders[h.slot].collider;
        r.distance = h.fraction * length;
        r.point = ToVec(from.lerp(to, h.fraction));
        r.normal = ToVec(btVector3(h.normal).safeNormalize());
        out.push_back(r);
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::Impl::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                         bool triggers) {
    Flush();
    std::vector<Collider*> out;
    // A negative or NaN radius finds nothing; summing the coordinates lets one check catch a NaN
    // or infinity in any of them.
    if (!(radius >= 0) || !std::isfinite(center.x + center.y + center.z)) return out;
    // A zero radius is raised to 0.0001, so a point query still has a sphere to test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world; contactTest only borrows it and its shape for the
    // call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps cb(&probe, layerMask, triggers);
    world.contactTest(&probe, cb);
    for (int slot : cb.slots) out.push_back(colliders[slot].collider);
    return out;
}

} // namespace pea
