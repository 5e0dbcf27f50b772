#include "TrapFixture.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"
#include "game/levels/PeaLevel.h"
#include "game/traps/ExploreEffect.h"
#include "game/traps/KickImpact.h"
#include "game/traps/LaserTrap.h"
#include "game/traps/ObjectPool.h"
#include "game/traps/Rocket.h"
#include "game/traps/RocketChecker.h"
#include "game/traps/Shell.h"
#include "game/traps/ShellShoter.h"
#include "game/traps/SwellBall.h"

using namespace pea;
using namespace pea::test;

namespace {

using enum PoolObjType;

struct BlastsTest : TrapWorld {
    ObjectPool* pool = nullptr;
    // The initialiser runs after the TrapWorld base is complete, so the world it creates the
    // object in already exists.
    GameObject* templates = GameObject::Create("templates");

    /// A pooled shock wave: a trigger sphere of `radius` with the wave.
    PoolObjBase* WaveTemplate(PoolObjType kind, float radius, float force) {
        GameObject* go = GameObject::Create("wave", templates->transform());
        go->layer(kTriggerLayer);
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->radius = radius;
        sphere->isTrigger = true;
        // Kinematic, so the wave takes part in the physics while gravity and pushes leave it where
        // it was spawned.
        go->AddComponent<Rigidbody>()->isKinematic = true;
        auto* k = go->AddComponent<KickImpact>();
        // The kind has to agree with the key of the pool entry that lists this template, or the
        // object and its queue would not match.
        k->thisType = kind;
        k->aliveTime = 0.3f;
        k->stiffenTime = 0.5f;
        k->forceRatio = force;
        return k;
    }
    PoolObjBase* EffectTemplate() {
        GameObject* go = GameObject::Create("effect", templates->transform());
        auto* e = go->AddComponent<ExploreEffect>();
        e->thisType = 爆炸特效;
        e->AliveTime = 0.5f;
        return e;
    }
    PoolObjBase* ShellTemplate(float aliveTime = 1) {
        GameObject* go = GameObject::Create("shell", templates->transform());
        // Two spheres: a solid one of 0.2 and a wider trigger of 0.4 around it, so the trigger
        // meets things before the solid one does.
        go->AddComponent<SphereCollider>()->radius = 0.2f;
        auto* trigger = go->AddComponent<SphereCollider>();
        trigger->radius = 0.4f;
        trigger->isTrigger = true;
        // Without gravity a shell keeps its height, which leaves its lifetime as what ends the
        // flight. The falling test turns gravity on for itself.
        go->AddComponent<Rigidbody>()->useGravity = false;
        auto* s = go->AddComponent<Shell>();
        s->thisType = 炮弹;
        s->aliveTime = aliveTime;
        return s;
    }
    void MakePool(std::vector<Pool> entries) {
        // The parent is switched off, so the templates under it do not act in the scene
        // themselves.
        templates->SetActive(false);
        GameObject* go = GameObject::Create("ObjectPool");
        // Inactive until the entries are in place, because the pool would otherwise come alive
        // with an empty list.
        go->SetActive(false);
        pool = go->AddComponent<ObjectPool>();
        pool->pools = std::move(entries);
        go->SetActive(true);
        engine.RunFrames(1);
    }
    // SpawnFromPool takes a transform rather than a position, so each spawn point needs an object
    // of its own.
    Transform* Point(Vector3 at) {
        Transform* t = GameObject::Create("point")->transform();
        t->position(at);
        return t;
    }
};

TEST_F(BlastsTest, AShockWavePushesEachBodyOnceHoweverManyCollidersItHas) {
    MakePool({{气球爆炸冲击波, WaveTemplate(气球爆炸冲击波, 3, 500), 1}});
    // A crate of two colliders, and the player: each is pushed away from the centre once.
    GameObject* crate = GameObject::Create("crate");
    crate->transform()->position({2, 0.5f, 0});
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->useGravity = false;
    crate->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    GameObject* lid = GameObject::Create("lid", crate->transform());
    lid->transform()->localPosition({0, 0.4f, 0});
    lid->AddComponent<BoxCollider>()->size = {0.5f, 0.2f, 0.5f};
    MakePlayer({-2, 0, 0});
    engine.RunFrames(2);

    pool->SpawnFromPool(气球爆炸冲击波, Point({0, 0.5f, 0}), false);
    engine.RunFrames(10); // the crate and the player stay inside the wave for several steps
    // A push for each of the crate's two colliders would give about 20 instead of 10, and a push
    // on each step even more, both far outside the 0.5 allowed.
    EXPECT_NEAR(rb->velocity().x, 500 * 0.02f, 0.5f); // one push of 500 N for a 0.02 s step on 1 kg
    EXPECT_EQ(player->nowState, PlayerState::Impact);
    EXPECT_LT(player->thisRigd->velocity().x, -1.f);
}

TEST_F(BlastsTest, EveryShippedPoolKindActsAgainWhenItsObjectIsHandedOutASecondTime) {
    // The level's pool as shipped; each kind is handed out one time more than its stock,
    // so the last hand-out is the first object's second use.
    auto source = SceneSource::FromText(R"({"objects": [{"id": 1, "prefab": "Traps/ObjectPool"}]})", "pool");
    PrefabSources prefabs;
    LoadResult shipped = SceneLoader::Build(*source, engine.ActiveScene(), prefabs);
    ASSERT_TRUE(shipped.ok);
    engine.ActivateLoaded(shipped.roots);
    engine.RunFrames(1);
    pool = ObjectPool::instance.get();
    ASSERT_TRUE(pool);
    MakePlayer({0, 0, 0});
    engine.RunFrames(2);
    auto returned = [](PoolObjBase* o) { return !o->gameObject()->activeSelf(); };

    // Shock waves knock the player back; a shell touching the player sets off its own wave.
    for (PoolObjType kind :
         {气球爆炸冲击波, 火箭爆炸冲击波, 膨胀球爆炸冲击波, 透明泡泡爆炸冲击波, 炮弹冲击波, 炮弹}) {
        const size_t stock = pool->poolDictionary.at(kind).size();
        ASSERT_GE(stock, 1u) << EnumName(kind);
        PoolObjBase* first = nullptr;
        for (size_t use = 0; use <= stock; ++use) {
            SCOPED_TRACE(EnumName(kind) + " hand-out " + std::to_string(use + 1));
            player->thisRigd->position({0, 0.6f, 0});
            player->thisRigd->velocity(Vector3(0));
            player->impactTime = 0;
            player->CoercionToIdleState();
            engine.RunFrames(1);
            PoolObjBase* obj = pool->SpawnFromPool(kind, Point({kind == 炮弹 ? 0.3f : 1.f, 0.6f, 0}), false);
            ASSERT_TRUE(obj);
            if (use == 0) first = obj;
            bool knocked = false;
            for (int f = 0; f < 30 && !knocked; ++f) {
                engine.RunFrames(1);
                knocked = player->nowState == PlayerState::Impact;
            }
            EXPECT_TRUE(knocked);
            for (int f = 0; f < 400 && !returned(obj); ++f) engine.RunFrames(1);
            ASSERT_TRUE(returned(obj));
            if (use == stock) {
                EXPECT_EQ(obj, first);
            }
        }
    }

    // The explosion effect plays again on its second use, and goes back again.
    const size_t stock = pool->poolDictionary.at(爆炸特效).size();
    for (size_t use = 0; use <= stock; ++use) {
        SCOPED_TRACE("explosion effect hand-out " + std::to_string(use + 1));
        auto* effect = static_cast<ExploreEffect*>(pool->SpawnFromPool(爆炸特效, Point({5, 1, 5}), false));
        ASSERT_TRUE(effect && effect->effct);
        engine.RunFrames(1);
        EXPECT_TRUE(effect->effct->isPlaying());
        for (int f = 0; f < 200 && !returned(effect); ++f) engine.RunFrames(1);
        EXPECT_TRUE(returned(effect));
    }
}

TEST_F(BlastsTest, AShellGoesBackToItsPoolAtTheEndOfItsLifeAndIsHandedOutAgain) {
    MakePool({{炮弹, ShellTemplate(), 1}});
    PoolObjBase* first = pool->SpawnFromPool(炮弹, Point({0, 3, 0}), false);
    ASSERT_TRUE(first);
    static_cast<Shell*>(first)->Shot({0, 0, 1}, 100);
    engine.RunFrames(10);
    EXPECT_GT(first->transform()->position().z, 0.1f);
    // 70 frames in all, or 1.17 s, which is past the shell's life of 1 s.
    engine.RunFrames(60);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(pool->poolDictionary.at(炮弹).size(), 1u);
    // The pool has a single shell, so getting the same pointer shows that it is reused and not
    // built anew.
    EXPECT_EQ(pool->SpawnFromPool(炮弹, Point({0, 3, 0}), false), first);
    EXPECT_EQ(static_cast<Shell*>(first)->thisRigd->velocity(), Vector3(0)); // starts still again
}

TEST_F(BlastsTest, AShellThatFallsFarBelowItsFiringHeightGoesBackEarlyAndOnlyOnce) {
    MakePool({{炮弹, ShellTemplate(2), 1}});
    auto* shell = static_cast<Shell*>(pool->SpawnFromPool(炮弹, Point({30, 3, 0}), false));
    ASSERT_TRUE(shell); // fired past the ground's edge, over the void
    shell->thisRigd->useGravity = true;
    engine.RunFrames(30); // half a second: some 1.2 m down, still in flight
    EXPECT_TRUE(shell->gameObject()->activeSelf());
    // 80 frames make 1.33 s, and half of 9.81 times 1.33 squared is about 8.7 m.
    engine.RunFrames(50); // past 8 m below its firing height, well inside its 2 s
    EXPECT_FALSE(shell->gameObject()->activeSelf());
    // A size of 2 would mean that the same shell had been queued twice and could be handed out to
    // two users at once.
    EXPECT_EQ(pool->poolDictionary.at(炮弹).size(), 1u);
    // Handed out again, it lives its full life: the first flight's timed return was dropped.
    ASSERT_EQ(pool->SpawnFromPool(炮弹, Point({30, 3, 0}), false), shell);
    // With gravity off the second flight cannot end early by falling, so only a timer could send
    // the shell back.
    shell->thisRigd->useGravity = false;
    // The first flight's 2 s run out 40 frames into this wait, while the second flight is only 1.5
    // s old at its end and must still be going.
    engine.RunFrames(90); // the first flight's 2 s are over
    EXPECT_TRUE(shell->gameObject()->activeSelf());
}

TEST_F(BlastsTest, ACannonFiresAtOnceWithoutALagAndThenAtDrawnIntervals) {
    // A life of 10 s keeps fired shells out for the whole test, so the pool can only shrink and
    // its size counts the shots.
    MakePool({{炮弹, ShellTemplate(10), 2}});
    GameObject* go = GameObject::Create("cannon");
    go->transform()->position({0, 3, -5});
    go->SetActive(false);
    auto* cannon = go->AddComponent<ShellShoter>();
    cannon->shotDurationMin = 1;
    cannon->shotDurationMax = 1.5f;
    cannon->shotPower = 50;
    go->SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(pool->poolDictionary.at(炮弹).size(), 1u); // fired when first active
    // The interval is drawn from 1 to 1.5 and counts down from there; the bound of 0.9 leaves room
    // for the frame already run.
    EXPECT_GE(cannon->shotTimeIndex, 0.9f);
    EXPECT_LE(cannon->shotTimeIndex, 1.5f);
    // Longer than the longest interval, so the second shot has been fired, yet too short for two
    // of the shortest ones.
    Seconds(1.6f);
    EXPECT_EQ(pool->poolDictionary.at(炮弹).size(), 0u);
}

TEST_F(BlastsTest, ARocketLocksOnTracksAndExplodesOnceOnThePlayer) {
    MakePool({{火箭爆炸冲击波, WaveTemplate(火箭爆炸冲击波, 1.5f, 200), 1}, {爆炸特效, EffectTemplate(), 1}});
    GameObject* go = GameObject::Create("rocket");
    go->transform()->position({0, 2, 8});
    go->SetActive(false);
    auto* body = go->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->freezeRotation(true);
    go->AddComponent<CapsuleCollider>()->radius = 0.2f;
    auto* rocket = go->AddComponent<Rocket>();
    rocket->aimTime = 0.3f;
    rocket->followSpeed = 8;
    rocket->coldTime = 2;
    rocket->flyPosY = 2;
    // The detection range is a trigger on a child object, apart from the rocket's own solid
    // capsule, and reports through the checker linked below.
    GameObject* range = GameObject::Create("range", go->transform());
    range->layer(kTriggerLayer);
    auto* rangeSphere = range->AddComponent<SphereCollider>();
    rangeSphere->radius = 2;
    rangeSphere->isTrigger = true;
    rocket->checker = range->AddComponent<RocketChecker>();
    go->SetActive(true);
    MakePlayer({0, 0, -2});
    Seconds(0.5f);
    EXPECT_EQ(rocket->nowState, RocketState::待机); // nobody near

    player->thisRigd->position({0, 0.6f, 6}); // into the detection range
    Seconds(0.1f);
    EXPECT_EQ(rocket->nowState, RocketState::瞄准);
    // 0.4 s since the player came into range, longer than the 0.3 s of aiming.
    Seconds(0.3f);
    EXPECT_EQ(rocket->nowState, RocketState::追踪);
    // Stops on the frame the rocket leaves the chase, or after two seconds. Stopping at once
    // matters: the wave lives only 0.3 s and the cooldown 2 s, and both are still to be seen
    // below.
    for (int i = 0; i < 120 && rocket->nowState == RocketState::追踪; ++i) engine.RunFrames(1);
    EXPECT_EQ(rocket->nowState, RocketState::冷却);
    EXPECT_TRUE(pool->poolDictionary.at(火箭爆炸冲击波).empty()); // its wave is out
    EXPECT_TRUE(pool->poolDictionary.at(爆炸特效).empty());
    EXPECT_FALSE(rocket->atkTarget);
}

TEST_F(BlastsTest, AShockWaveKnocksAHoveringRocketDown) {
    MakePool({{膨胀球爆炸冲击波, WaveTemplate(膨胀球爆炸冲击波, 2, 100), 1}});
    GameObject* go = GameObject::Create("rocket");
    go->transform()->position({1, 2, 0});
    go->AddComponent<Rigidbody>()->useGravity = false;
    go->AddComponent<SphereCollider>()->radius = 0.3f;
    // This rocket has no checker and there is no player, so the wave 1 m away is what changes its
    // state.
    auto* rocket = go->AddComponent<Rocket>();
    rocket->coldTime = 1;
    engine.RunFrames(2);
    pool->SpawnFromPool(膨胀球爆炸冲击波, Point({0, 2, 0}), false);
    // Three frames are far less than the cooldown of 1 s, so the rocket is still caught in it.
    engine.RunFrames(3);
    EXPECT_EQ(rocket->nowState, RocketState::冷却);
    EXPECT_TRUE(rocket->thisRigd->useGravity);
}

TEST_F(BlastsTest, ASwellingBallBlastsOnItsPeriodOnlyWhileThePlayerIsInItsMap) {
    MakePool({{膨胀球爆炸冲击波, WaveTemplate(膨胀球爆炸冲击波, 2, 100), 3}});
    auto* level = GameObject::Create("Level")->AddComponent<PeaLevel>();
    level->thisType = LevelType::PeaMap;
    GameManager::instance->nowLevel = level;
    level->NowMap = MapType::ImpactMap;
    GameObject* go = GameObject::Create("ball");
    go->transform()->position({20, 1, 20});
    auto* ball = go->AddComponent<SwellBall>();
    ball->thisType = MapType::ImpactMap;
    // Waves now out: the three pooled ones less those at rest.
    auto waves = [&] { return 3 - pool->poolDictionary.at(膨胀球爆炸冲击波).size(); };
    Seconds(5.9f);
    EXPECT_EQ(waves(), 0u);
    Seconds(0.3f); // 6 s: it swells and blasts
    EXPECT_EQ(waves(), 1u);
    EXPECT_NEAR(go->transform()->localScale().x, 2, 1e-4f);
    // Now at 12.2 s. The ball turns every 6 s: it grew at 6 s, shrank at 12 s and would grow next
    // at 18 s.
    Seconds(6); // shrinks back
    EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-4f);
    level->NowMap = MapType::MainMap;
    Seconds(6); // swells again at 18 s, but the player is elsewhere
    EXPECT_EQ(go->transform()->localScale().x, 1);
    // All three at rest shows both that the earlier wave has come back and that no new one went
    // out.
    EXPECT_EQ(pool->poolDictionary.at(膨胀球爆炸冲击波).size(), 3u);
}

TEST_F(BlastsTest, ALaserKillsThePlayerOnceAPass) {
    GameObject* beam = Box("Laser", {0, 0.6f, 0}, {4, 0.2f, 0.2f}, true);
    beam->layer(kTriggerLayer);
    beam->AddComponent<LaserTrap>();
    MakePlayer({0, 0, -3});
    int deaths = 0;
    // The player settles for a moment clear of the beam before the listener is added and the body
    // is moved into it.
    Seconds(0.1f);
    player->DieEvent.AddListener([&] { ++deaths; });
    player->thisRigd->position({0, 0.6f, 0});
    // The body sits in the beam for many steps, so a kill on each step would count more than one
    // death.
    Seconds(0.2f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(player->nowState, PlayerState::Die);
}

} // namespace
