#pragma once
// The baseline of the physics benchmarks: a world written straight against
// Bullet and set up the way the engine sets up its own, so that a ratio
// measures the engine's bookkeeping and nothing else.
//
// - Static objects go in asleep and Bullet refreshes only the boxes of active
//   objects (forceUpdateAllAabbs off), as the engine does; Bullet's default
//   refreshes every static box every step and keeps them awake.
// - The engine's solver settings (split impulse at every depth).
// - Each body has the engine's damping (drag converted per step), its CCD
//   threshold and swept radius (from the smallest half size), and friction
//   that multiplies to the engine's combined 0.6.
// - A static pair never forms (the pair filter), as in the engine.
// - Walkers move by sweep-and-slide (Bullet's own convexSweepTest through its
//   broadphase, against static and kinematic solids), as MovePosition does.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace pea::bench {

/// This thread's CPU time (s). The benchmarks time each side with it: on a machine
/// shared with other work a thread waiting for a core is not charged for the wait,
/// which wall time would add to whichever side happened to be running.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Per-object friction whose product (Bullet's combine) is the engine's average of two 0.6.
inline const btScalar kBareFriction = std::sqrt(0.6f);

/// The engine's conversion of a drag into Bullet's per-step damping.
inline btScalar BareDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

/// No pairs between two static objects, group and mask as usual.
struct BareFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        return !(oa->isStaticObject() && ob->isStaticObject());
    }
};

/// A Bullet world with the engine's settings.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    BareFilter filter;

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_splitImpulse = 1;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    }

    /// A static box or trigger, asleep.
    void AddStatic(btCollisionObject& o, bool trigger) {
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o.setFriction(kBareFriction);
        world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        o.setActivationState(ISLAND_SLEEPING);
    }

    /// A dynamic body as the engine makes it (mass 1, the engine's default drags).
    void AddDynamic(btRigidBody& body, float smallestHalf, float dt) {
        body.setDamping(BareDamping(0, dt), BareDamping(0.05f, dt));
        body.setCcdMotionThreshold(smallestHalf);
        body.setCcdSweptSphereRadius(0.9f * smallestHalf);
        body.setFriction(kBareFriction);
        world.addRigidBody(&body);
    }

    /// A kinematic body; Bullet derives its velocity from each move (setWorldTransform).
    void AddKinematic(btRigidBody& body) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setFriction(kBareFriction);
        world.addRigidBody(&body);
        body.forceActivationState(DISABLE_DEACTIVATION);
    }

    /// Contact points of the step, counted as the engine's hooks would read them.
    long CountContacts() {
        long points = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
            points += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
        return points;
    }

    /// MovePosition's sweep-and-slide: stops 2 mm short of a static or kinematic
    /// solid and slides the rest along it, three times at most.
    void SweepAndSlide(btRigidBody& body, btVector3 remaining) {
        auto* shape = static_cast<const btConvexShape*>(body.getCollisionShape());
        const btMatrix3x3 basis = body.getWorldTransform().getBasis();
        btVector3 pos = body.getWorldTransform().getOrigin();
        for (int iteration = 0; iteration < 4; ++iteration) {
            btScalar length = remaining.length();
            if (length < 1e-6f) break;
            btVector3 dir = remaining / length;
            SweepHit hit(&body, dir);
            world.convexSweepTest(shape, btTransform(basis, pos), btTransform(basis, pos + remaining), hit);
            if (!hit.hasHit()) {
                pos += remaining;
                break;
            }
            btScalar travel = std::max<btScalar>(0, hit.m_closestHitFraction * length - 0.002f);
            pos += dir * travel;
            btVector3 n = hit.m_hitNormalWorld.safeNormalize();
            btVector3 rest = dir * (length - travel);
            remaining = rest - n * rest.dot(n);
        }
        body.setWorldTransform(btTransform(basis, pos));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
    }

private:
    // Ignores the mover itself, triggers, dynamic bodies and surfaces it moves along or away from.
    struct SweepHit : btCollisionWorld::ClosestConvexResultCallback {
        SweepHit(const btCollisionObject* self, const btVector3& dir)
            : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), self(self), dir(dir) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == self || !o->hasContactResponse()) return false;
            return o->isStaticOrKinematicObject();
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (n.dot(dir) > -1e-4f) return 1;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        const btCollisionObject* self;
        btVector3 dir;
    };
};

} // namespace pea::bench
