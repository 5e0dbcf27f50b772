// The hub, PeaMap, as shipped: the game starts headless as `pea-party --headless
// --level PeaMap` does (start-up scene, main menu, loading screen, the hub) and
// then runs with the player standing still.
//
// BM_HubFrame: the whole headless frame (every system, no drawing) over a fixed
// 3000 frames at the game's frame time; frames per second and how many times
// faster than real time that is (goal: x_real_time >= 50).
//
// BM_HubPhysics: the engine's physics step (sync, Bullet, write-back, contact
// events; step_vs_bare with the game's contact hooks, physics_vs_bare without;
// whole steps timed, their parts in a second run) beside a bare Bullet world
// holding copies of the same objects (same shapes, poses, masses, layers' group and mask bits, solver
// settings) stepped the same number of times with Bullet's own stepSimulation
// and a pass over its contact manifolds. The bare world's kinematic objects (the
// moving platforms, the player's sensors) take the engine's poses before each of
// its steps, so both worlds do the same work. Goal: physics_vs_bare <= 1.3.
//
//   build/bench/bench-hub
#include "engine/core/Engine.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostSystem.h"
#include "engine/scene/LaunchHooks.h"
// The bare copy needs the Bullet objects behind the engine's world.
#include "engine/physics/PhysicsWorldImpl.h"
#include "game/core/GameManager.h"
#include "game/core/LevelShortcut.h"
#include "game/levels/PeaLevel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace pea;

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

constexpr int kFrames = 3000;

/// A headless game that has entered the hub and finished setting it up.
struct Hub {
    Engine engine;
    PeaLevel* level = nullptr;

    Hub() {
        HostSystem::Get().Attach(std::make_shared<DesktopHost>(DesktopHostSettings{}));
        if (!LaunchHooks::Program().Launch("health")) return;
        LevelShortcut::Create(SceneName::PeaMap);
        for (int i = 0; i < 3000 && !Ready(); ++i) engine.RunFrames(1);
        engine.RunFrames(60); // the hub's own start-up routines settle
    }
    bool Ready() {
        GameManager* gm = GameManager::instance.get();
        level = gm ? dynamic_cast<PeaLevel*>(gm->nowLevel.get()) : nullptr;
        return level && level->peaBaseInitComplete;
    }
};

// Bullet straight: copies of the engine's objects in a world of Bullet's own
// broadphase, with the one filter every Bullet game writes (group and mask, and
// no pairs between two static objects).
class BareCopy {
public:
    explicit BareCopy(btDiscreteDynamicsWorld& source) {
        m_world.setGravity(source.getGravity());
        m_world.getSolverInfo() = source.getSolverInfo();
        m_world.getPairCache()->setOverlapFilterCallback(&m_filter);
        m_world.setForceUpdateAllAabbs(false);
        const auto& objects = source.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) Copy(*objects[i]);
    }
    ~BareCopy() {
        for (int i = m_world.getNumCollisionObjects() - 1; i >= 0; --i)
            m_world.removeCollisionObject(m_world.getCollisionObjectArray()[i]);
    }

    // Out of line so that a profiler can collect this step alone.
    [[gnu::noinline]] void Step(float dt) {
        for (auto& [from, to] : m_followers) {
            to->setWorldTransform(from->getWorldTransform());
            m_world.updateSingleAabb(to);
        }
        m_world.stepSimulation(dt, 0);
        long points = 0;
        for (int i = 0; i < m_dispatcher.getNumManifolds(); ++i)
            points += m_dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
        m_points += points;
    }
    int objects() const { return m_world.getNumCollisionObjects(); }
    int dynamicBodies() const { return m_dynamic; }
    long points() const { return m_points; }

private:
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
                !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
                return false;
            auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
            auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
            return !(oa->isStaticObject() && ob->isStaticObject());
        }
    } m_filter;

    void Copy(btCollisionObject& o) {
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        int group = proxy ? proxy->m_collisionFilterGroup : 1;
        int mask = proxy ? proxy->m_collisionFilterMask : -1;
        if (auto* rb = btRigidBody::upcast(&o)) {
            btScalar inv = rb->getInvMass();
            btScalar mass = inv > 0 ? 1 / inv : 0;
            btVector3 invI = rb->getInvInertiaDiagLocal();
            btVector3 inertia(invI.x() > 0 ? 1 / invI.x() : 0, invI.y() > 0 ? 1 / invI.y() : 0,
                              invI.z() > 0 ? 1 / invI.z() : 0);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rb->getCollisionShape(), inertia);
            info.m_startWorldTransform = rb->getWorldTransform();
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(rb->getCollisionFlags() &
                                    ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            body->setDamping(rb->getLinearDamping(), rb->getAngularDamping());
            body->setLinearFactor(rb->getLinearFactor());
            body->setAngularFactor(rb->getAngularFactor());
            body->setFlags(rb->getFlags());
            body->setFriction(rb->getFriction());
            body->setRestitution(rb->getRestitution());
            body->setCcdMotionThreshold(rb->getCcdMotionThreshold());
            body->setCcdSweptSphereRadius(rb->getCcdSweptSphereRadius());
            body->setLinearVelocity(rb->getLinearVelocity());
            body->setAngularVelocity(rb->getAngularVelocity());
            body->setInterpolationWorldTransform(rb->getWorldTransform());
            m_world.addRigidBody(body.get(), group, mask);
            body->setGravity(rb->getGravity());
            body->forceActivationState(rb->getActivationState());
            if (rb->isKinematicObject()) m_followers.emplace_back(rb, body.get());
            else ++m_dynamic;
            m_objects.push_back(std::move(body));
            return;
        }
        auto copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(o.getCollisionShape());
        copy->setWorldTransform(o.getWorldTransform());
        copy->setCollisionFlags(o.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        copy->setFriction(o.getFriction());
        m_world.addCollisionObject(copy.get(), group, mask);
        copy->forceActivationState(o.getActivationState());
        if (!o.isStaticObject()) m_followers.emplace_back(&o, copy.get());
        m_objects.push_back(std::move(copy));
    }

    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher{&m_config};
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world{&m_dispatcher, &m_broadphase, &m_solver, &m_config};
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;
    std::vector<std::pair<const btCollisionObject*, btCollisionObject*>> m_followers;
    int m_dynamic = 0;
    long m_points = 0;
};

void BM_HubFrame(benchmark::State& state) {
    Hub hub;
    if (!hub.Ready()) {
        state.SkipWithError("the hub did not load");
        return;
    }
    const float frame = hub.engine.config().fixedFrameTime;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        hub.engine.RunFrames(kFrames);
        seconds += Since(t0);
    }
    double frames = static_cast<double>(kFrames) * static_cast<double>(state.iterations());
    state.counters["frame_us"] = seconds / frames * 1e6;
    state.counters["frames_per_s"] = frames / seconds;
    state.counters["x_real_time"] = frames * frame / seconds;
    state.SetLabel("no bare side: the goal is the figure (x_real_time >= 50)");
    state.counters["goal"] = 50;
    state.counters["met_goal"] = frames * frame / seconds >= 50 ? 1 : 0;
}
BENCHMARK(BM_HubFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HubPhysics(benchmark::State& state) {
    Hub hub;
    if (!hub.Ready()) {
        state.SkipWithError("the hub did not load");
        return;
    }
    PhysicsWorld& physics = PhysicsWorld::Current();
    BareCopy bare(physics.impl().world);
    const float dt = hub.engine.time.fixedDeltaTime;
    int bareSteps = 0;
    // Runs `frames` frames, the bare world taking a step after each of ours; its time.
    auto run = [&](int frames) {
        double theirs = 0;
        for (int i = 0; i < frames; ++i) {
            hub.engine.RunFrames(1);
            for (; bareSteps < physics.stats().steps; ++bareSteps) {
                auto t0 = Clock::now();
                bare.Step(dt);
                theirs += Since(t0);
            }
        }
        return theirs;
    };
    // The comparison times whole steps only (two clock reads a step, as the bare
    // side's), then a second run times the parts of ours.
    physics.stats().phases = false;
    physics.stats().Clear();
    bareSteps = 0;
    double theirs = 0;
    for (auto _ : state) theirs += run(kFrames);
    const PhysicsWorld::StepStats whole = physics.stats();
    physics.stats().phases = true;
    physics.stats().Clear();
    bareSteps = 0;
    run(kFrames);
    const PhysicsWorld::StepStats parts = physics.stats();
    physics.stats().phases = false;

    double steps = whole.steps;
    double ours = whole.stepSeconds;
    double ownWork = ours - whole.hookSeconds; // without the game's own contact hooks
    state.counters["steps"] = steps;
    state.counters["objects"] = bare.objects();
    // Pooled objects put away keep their Bullet objects, parked, out of the world's lists and trees.
    state.counters["parked_objects"] = physics.impl().broadphase.parkedCount();
    state.counters["dynamic_bodies"] = bare.dynamicBodies();
    state.counters["step_us"] = ours / steps * 1e6;
    state.counters["bare_step_us"] = theirs / steps * 1e6;
    state.counters["hooks_us"] = whole.hookSeconds / steps * 1e6;
    state.counters["step_vs_bare"] = ours / theirs;
    state.counters["physics_vs_bare"] = ownWork / theirs;
    state.SetLabel("bare: copies of the engine's Bullet objects in a world set up as its own (solver, "
                   "statics asleep, boxes of active objects only), kinematics following its poses");
    state.counters["goal"] = 1.3;
    state.counters["met_goal"] = ownWork / theirs <= 1.3 ? 1 : 0;
    // The parts, from the second run.
    const double partSteps = parts.steps;
    state.counters["bullet_us"] = parts.BulletSeconds() / partSteps * 1e6;
    state.counters["sync_us"] = parts.syncSeconds / partSteps * 1e6;
    state.counters["events_us"] = (parts.gatherSeconds + parts.dispatchSeconds) / partSteps * 1e6;
    benchmark::DoNotOptimize(bare.points());
}
BENCHMARK(BM_HubPhysics)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
