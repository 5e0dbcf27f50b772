#pragma once
// The physics world of an engine (Bullet underneath): the module system that
// runs one simulation step per fixed step of the frame loop.
//
// Each FixedStep(dt), after the FixedUpdate hooks:
//   1. colliders and bodies enabled since the last step enter the simulation;
//      moved transforms and changed tunables are pushed in; MovePosition targets
//      are applied;
//   2. the simulation advances exactly dt seconds (one internal step);
//   3. bodies write their pose back to their transforms;
//   4. contact and trigger hooks run for the touching pairs of this step.
// Hooks may destroy or deactivate objects; a collider that leaves the world
// ends its pairs with exit hooks right away.
#include "engine/core/EngineSystem.h"
#include "engine/physics/PhysicsSettings.h"

#include <memory>

namespace pea {

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The current engine's world, created on first use.
    static PhysicsWorld& Current();
    /// The current engine's world if it has one (null during engine shutdown, say).
    static PhysicsWorld* Find();

    void FixedStep(float dt) override;
    int Order() const override { return -100; }

    PhysicsSettings& settings();
    /// Applies changes made to settings() (gravity, the collision matrix).
    void SettingsChanged();
    void SyncTransforms();

    /// Time spent in the physics steps so far, seconds, for benchmarks. A step reads
    /// the clock twice, and twice around each contact hook; `phases` times its parts
    /// as well, with about ten more reads a step (a tenth of a small level's step),
    /// so it stays off while whole steps are being compared.
    struct StepStats {
        bool phases = false; // kept by Clear
        int steps = 0;
        double stepSeconds = 0; // whole steps, hooks included
        double hookSeconds = 0; // of which: the components' own contact hooks (game code)
        // With `phases` only:
        double syncSeconds = 0;     // entering, pushing transforms and tunables, moves
        double sweepSeconds = 0;    // of which: sweeping dynamic bodies' MovePosition
        double simulateSeconds = 0; // the stepSimulation call, gatherSeconds included
        double gatherSeconds = 0;   // reading touching pairs in Bullet's tick callback
        double writeBackSeconds = 0;
        double dispatchSeconds = 0; // pair bookkeeping and hooks
        /// Bullet's own share: stepSimulation without our tick callback.
        double BulletSeconds() const { return simulateSeconds - gatherSeconds; }
        /// Everything else the step costs: sync, gather, write-back, dispatch.
        double OwnSeconds() const { return syncSeconds + gatherSeconds + writeBackSeconds + dispatchSeconds; }
        int pairs = 0; // touching pairs in the last step
        void Clear() { *this = StepStats{.phases = phases}; }
    };
    StepStats& stats();

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace pea
