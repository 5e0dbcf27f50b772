#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <chrono>

namespace pea {

namespace {
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void AfterBulletStep(btDynamicsWorld* world, btScalar) {
    auto* w = static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo());
    if (!w->stats.phases) return w->contacts.Gather();
    auto t = Clock::now();
    w->contacts.Gather();
    w->stats.gatherSeconds += Since(t);
}
const Collider* ColliderOf(const btCollisionObjectWrapper* w) {
    // Walk up from the part that touched (a compound's child, a mesh's triangle)
    // to the first shape that names its collider.
    for (; w; w = w->m_parent)
        if (int slot = w->getCollisionShape()->getUserIndex(); slot >= 0) {
            auto* world = static_cast<const PhysicsWorld::Impl*>(w->getCollisionObject()->getUserPointer());
            if (!world || slot >= static_cast<int>(world->colliders.size())) return nullptr;
            return world->colliders[slot].collider;
        }
    return nullptr;
}

// Bullet asks at each new or refreshed contact point; the solver then uses these
// values instead of its own product of per-object friction and restitution.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const Collider* a = ColliderOf(w0);
    const Collider* b = ColliderOf(w1);
    if (!a || !b) return false; // a side that is going away: keep Bullet's values
    cp.m_combinedFriction =
        std::max(0.f, CombineMaterial(a->friction, a->frictionCombine, b->friction, b->frictionCombine));
    cp.m_combinedRestitution = std::clamp(
        CombineMaterial(a->bounciness, a->bounceCombine, b->bounciness, b->bounceCombine), 0.f, 1.f);
    return true;
}
} // namespace

int LayerGroup(int layer) { return static_cast<int>(1u << (layer & 31)); }

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    return PairWanted(oa->getUserIndex(), ob->getUserIndex(), oa->getUserIndex2(), ob->getUserIndex2());
}

PhysicsWorld::Impl::Impl() : settings(PhysicsSettings::Project()) {
    // The engine's list outlives every transform that may point at it.
    changes = &Engine::Current().transformChanges;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects sleep; their boxes are refreshed by hand when they move.
    world.setForceUpdateAllAabbs(false);
    world.setInternalTickCallback(&AfterBulletStep, this);
    world.setGravity(ToBt(settings.gravity));
    gContactAddedCallback = &CombineMaterials;
    // Push overlapping bodies apart by position only (split impulse), never by
    // velocity: a body that lands a hair into the floor must not come out of it
    // with an upward speed that makes it read as still rising.
    world.getSolverInfo().m_splitImpulse = 1;
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
}

PhysicsWorld::Impl::~Impl() {
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
        RemoveObject(world.getCollisionObjectArray()[i]);
    // Parked objects are on none of the world's lists; their proxies go here (a body
    // enabled again since the last step is still parked too).
    for (auto& k : parkedColliders)
        if (k.object) RemoveObject(k.object.get());
    for (auto& k : parkedBodies)
        if (k.body) RemoveObject(k.body.get());
    for (auto& b : bodies)
        if (b.body) RemoveObject(b.body.get());
    for (auto& c : colliders)
        if (c.object) RemoveObject(c.object.get());
    for (auto& b : bodies)
        if (b.rb) b.rb->worldSlot(-1);
    for (auto& c : colliders)
        if (c.collider) c.collider->worldSlot(-1);
    for (auto& k : parkedColliders)
        if (k.owner) k.owner->parkedSlot(-1);
    for (auto& k : parkedBodies)
        if (k.owner) k.owner->parkedSlot(-1);
}

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().System<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}

PhysicsSettings& PhysicsWorld::settings() { return m_impl->settings; }
PhysicsWorld::StepStats& PhysicsWorld::stats() { return m_impl->stats; }

void PhysicsWorld::SettingsChanged() {
    m_impl->SetGravity(m_impl->settings.gravity);
    m_impl->refilterAll = true;
}

void PhysicsWorld::SyncTransforms() { m_impl->Sync(m_impl->lastDt); }

void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0) return;
    Impl& w = *m_impl;
    w.lastDt = dt;
    auto& stats = w.stats;
    const bool phases = stats.phases;
    auto t0 = Clock::now();
    auto phase = [&](double& total) {
        if (!phases) return;
        auto t = Clock::now();
        total += std::chrono::duration<double>(t - t0).count();
        t0 = t;
    };
    const auto start = t0;
    w.Sync(dt, true);
    phase(stats.syncSeconds);
    // One internal step of exactly dt: the frame loop already runs fixed steps.
    w.world.stepSimulation(dt, 0);
    phase(stats.simulateSeconds);
    w.WriteBack();
    phase(stats.writeBackSeconds);
    w.contacts.Dispatch();
    phase(stats.dispatchSeconds);
    stats.stepSeconds += Since(start);
    stats.pairs = w.contacts.pairCount();
    ++stats.steps;
}

} // namespace pea
