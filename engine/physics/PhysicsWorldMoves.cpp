// MovePosition of dynamic bodies: the body's shapes are swept from where it is
// to the target against static and kinematic solids; it stops short of what
// blocks it and slides the rest of the move along that surface.
//
// Characters move every step, so sweeps must be cheap. Each body keeps the
// static solids within a metre of it (gathered from the broadphase when it
// leaves that region or any static changes) and sweeps against those directly,
// instead of walking Bullet's trees every step. Kinematic bodies move all the
// time, so they are found afresh for each sweep in the broadphase's dynamic tree
// (where they always are), which holds only what moves: the cost stays that of
// the bodies near the sweep, however many there are in the world.
#include "engine/physics/PhysicsWorldImpl.h"

namespace pea {

namespace {

// Bodies stop this far short of what blocks a MovePosition, so the next sweep starts clear of it.
constexpr float kSkin = 0.002f;
// Geometry reaching no higher than this above a body's lowest point cannot stop a
// move that does not go down: the body steps onto it (or the solver lifts it).
constexpr float kStepHeight = 0.05f;
// How far around a body its static neighbourhood reaches (m).
constexpr float kNeighbourhood = 1.f;

struct Hit : btCollisionWorld::ClosestConvexResultCallback {
    explicit Hit(const btVector3& dir)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), m_dir(dir) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we slide along or move away from do not block.
        if (n.dot(m_dir) > -1e-4f) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    btVector3 m_dir;
};

const btCollisionObject* ObjectOf(const btBroadphaseProxy* p) {
    return static_cast<const btCollisionObject*>(p->m_clientObject);
}

// A kinematic body's solid shape (a body that is not dynamic, not a trigger, not empty).
bool IsKinematicSolid(const btCollisionObject* o) {
    int kind = o->getUserIndex();
    return (kind & kKindBody) && !(kind & (kKindDynamic | kKindTrigger | kKindEmpty | kKindParked));
}

bool Contains(const btVector3& lo, const btVector3& hi, const btVector3& innerLo, const btVector3& innerHi) {
    return lo.x() <= innerLo.x() && lo.y() <= innerLo.y() && lo.z() <= innerLo.z() && hi.x() >= innerHi.x() &&
           hi.y() >= innerHi.y() && hi.z() >= innerHi.z();
}

} // namespace

void PhysicsWorld::Impl::SweepMove(BodyEntry& b, const btTransform& target) {
    btVector3 pos = b.body->getWorldTransform().getOrigin();
    const btMatrix3x3& basis = target.getBasis();
    btVector3 remaining = target.getOrigin() - pos;
    int mask = static_cast<int>(settings.collisionMask[b.layer & 31]);
    for (int iteration = 0; iteration < 4; ++iteration) {
        btScalar length = remaining.length();
        if (length < 1e-6f) break;
        btVector3 dir = remaining / length;
        btScalar best = 1;
        btVector3 normal(0, 0, 0);
        for (int s : b.solids) {
            const ColliderEntry& e = colliders[s];
            if (!e.shape->isConvex()) continue;
            auto* shape = static_cast<const btConvexShape*>(e.shape.get());
            btTransform from = btTransform(basis, pos) * e.local,
                        to = btTransform(basis, pos + remaining) * e.local;
            btVector3 lo, hi, lo2, hi2;
            shape->getAabb(from, lo, hi);
            shape->getAabb(to, lo2, hi2);
            btScalar floorBelow = dir.y() > -1e-4f ? lo.y() + kStepHeight : -BT_LARGE_FLOAT;
            lo.setMin(lo2);
            hi.setMax(hi2);
            if (b.near.epoch != staticEpoch || !Contains(b.near.lo, b.near.hi, lo, hi)) {
                btVector3 pad(kNeighbourhood, kNeighbourhood, kNeighbourhood);
                b.near.lo = lo - pad;
                b.near.hi = hi + pad;
                b.near.epoch = staticEpoch;
                b.near.statics.clear();
                broadphase.Query(b.near.lo, b.near.hi, false, [&](const btBroadphaseProxy* p) {
                    const btCollisionObject* o = ObjectOf(p);
                    if (o->isStaticObject() && !(o->getUserIndex() & (kKindTrigger | kKindParked)))
                        b.near.statics.push_back(o);
                });
            }
            Hit hit(dir);
            auto test = [&](const btCollisionObject* o) {
                const btBroadphaseProxy* p = o->getBroadphaseHandle();
                if (!(p->m_collisionFilterGroup & mask)) return;
                // The floor a walker stands on would be tested (and ignored) at every step otherwise.
                // Broadphase boxes are padded by the contact threshold; compare the shape's own top.
                if (p->m_aabbMax.y() - gContactBreakingThreshold < floorBelow) return;
                if (!TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) return;
                btCollisionWorld::objectQuerySingle(shape, from, to, const_cast<btCollisionObject*>(o),
                                                    o->getCollisionShape(), o->getWorldTransform(), hit, 0);
            };
            for (const btCollisionObject* o : b.near.statics) test(o);
            broadphase.Query(lo, hi, true, [&](const btBroadphaseProxy* p) {
                if (const btCollisionObject* o = ObjectOf(p); o != b.body.get() && IsKinematicSolid(o))
                    test(o);
            });
            if (hit.hasHit() && hit.m_closestHitFraction < best) {
                best = hit.m_closestHitFraction;
                normal = hit.m_hitNormalWorld.safeNormalize();
            }
        }
        if (best >= 1) {
            pos += remaining;
            break;
        }
        btScalar travel = std::max<btScalar>(0, best * length - kSkin);
        pos += dir * travel;
        // Slide the rest along the surface that stopped us.
        btVector3 rest = dir * (length - travel);
        remaining = rest - normal * rest.dot(normal);
    }
    SetBodyPose(b, btTransform(basis, pos), true, true);
}

} // namespace pea
