/*
 * Checks the object pool from both ends: how it fills one queue of inactive clones per kind, and
 * how SpawnFromPool and SaveObjToPool move objects out of and back into those queues. The fixture
 * makes templates, hands them to a pool as entries and compares what comes out with the content of
 * poolDictionary. The queues are built in the pool's first frame, so a frame has to run before a
 * spawn can succeed. ObjectPool::instance is shared by all pools, so a test that needs another
 * working pool destroys the current one first. The closing test reads its entries from scene data
 * instead of building them in code.
 */
#include "game/traps/ObjectPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "game/traps/ExploreEffect.h"
#include "game/traps/KickImpact.h"
#include "game/traps/Shell.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

/// A pooled kind of the test's own: counts its initialisations and notes whether
/// its object was still inactive then.
struct PoolTestBlast : PoolObjBase {
    PEA_COMPONENT(PoolTestBlast, PoolObjBase)
    int inits = 0;
    // Starts as true so that the check for false passes only if InitObj really ran on an inactive
    // object.
    bool activeAtInit = true;
    void InitObj() override {
        ++inits;
        activeAtInit = gameObject()->activeSelf();
    }
};
PEA_REGISTER(PoolTestBlast) {}

using enum PoolObjType;

struct ObjectPoolTest : ::testing::Test {
    // Must stay above templates: members are constructed in declaration order, and the engine has
    // to exist before the first GameObject is created.
    Engine engine;
    GameObject* templates = GameObject::Create("templates");

    // The raised local position gives the clones a placement that differs from the origin, so a
    // test can tell whether it was carried over. The kind is written to thisType here and must
    // match the tag of the entry the template is used in.
    template <class T = PoolTestBlast> T* Template(const char* name, PoolObjType kind) {
        GameObject* go = GameObject::Create(name, templates->transform());
        go->transform()->localPosition({0, 5, 0});
        auto* p = go->AddComponent<T>();
        p->thisType = kind;
        return p;
    }
    /// A pool object holding the given entries, started by one frame.
    ObjectPool* MakePool(std::vector<Pool> entries, const char* name = "ObjectPool") {
        GameObject* go = GameObject::Create(name);
        // Kept inactive until the entries are in place, so the pool cannot start up with an empty
        // list.
        go->SetActive(false);
        auto* pool = go->AddComponent<ObjectPool>();
        pool->pools = std::move(entries);
        go->SetActive(true);
        engine.RunFrames(1);
        return pool;
    }
    Transform* SpawnPoint(Vector3 at, Vector3 euler) {
        Transform* t = GameObject::Create("spawn")->transform();
        t->position(at);
        t->eulerAngles(euler);
        return t;
    }
    // A snapshot of the idle objects from front to back; later spawns do not change the returned
    // vector. The kind must have a queue, because at() throws for a missing key.
    static std::vector<PoolObjBase*> Queue(ObjectPool* pool, PoolObjType kind) {
        std::vector<PoolObjBase*> out;
        for (auto& r : pool->poolDictionary.at(kind)) out.push_back(r.get());
        return out;
    }
};

TEST_F(ObjectPoolTest, BuildsInactiveClonesAndHandsThemOutFirstInFirstOut) {
    auto* shell = Template("Shell", 炮弹);
    ObjectPool* pool = MakePool({{炮弹, shell, 3}});
    auto idle = Queue(pool, 炮弹);
    ASSERT_EQ(idle.size(), 3u);
    for (auto* c : idle) {
        // The pool hands out clones only; the template stays out of the queue and is found in
        // targetObjDic instead.
        EXPECT_NE(c, shell);
        EXPECT_EQ(c->transform()->parent(), pool->transform());
        EXPECT_FALSE(c->gameObject()->activeSelf());
        EXPECT_EQ(c->transform()->localPosition(),
                  Vector3(0, 5, 0)); // the template's placement, relative to the pool
    }
    EXPECT_EQ(pool->targetObjDic.at(炮弹).get(), shell);

    Transform* at = SpawnPoint({3, 1, -2}, {0, 90, 0});
    auto* first = static_cast<PoolTestBlast*>(pool->SpawnFromPool(炮弹, at, false));
    EXPECT_EQ(first, idle[0]);
    EXPECT_EQ(first->inits, 1);
    EXPECT_FALSE(first->activeAtInit); // placed and initialised while still inactive
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), pool->transform());
    EXPECT_NEAR(glm::distance(first->transform()->position(), Vector3(3, 1, -2)), 0, 1e-5);
    EXPECT_NEAR(Angle(first->transform()->forward(), at->forward()), 0, 1e-3);

    EXPECT_EQ(pool->SpawnFromPool(炮弹, at, false), idle[1]);
    pool->SaveObjToPool(炮弹, first);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    // Two spawns took idle[0] and idle[1], leaving only idle[2]. The returned object joins at the
    // back, so the next two spawns give idle[2] and then first, whose second InitObj call brings
    // inits to 2.
    EXPECT_EQ(Queue(pool, 炮弹), (std::vector<PoolObjBase*>{idle[2], first}));
    EXPECT_EQ(pool->SpawnFromPool(炮弹, at, false), idle[2]);
    EXPECT_EQ(pool->SpawnFromPool(炮弹, at, false), first);
    EXPECT_EQ(first->inits, 2);
}

TEST_F(ObjectPoolTest, ADryQueueGrowsByOneCloneForGood) {
    // Four spawns against size 0 grow the pool four times; against size 2 they use up both clones
    // and then grow it twice.
    for (int size : {0, 2}) {
        SCOPED_TRACE(size);
        auto* wave = Template("Wave", 火箭爆炸冲击波);
        ObjectPool* pool = MakePool({{火箭爆炸冲击波, wave, size}}, size ? "PoolB" : "PoolA");
        Transform* at = SpawnPoint({0, 0, 0}, {0, 0, 0});
        std::vector<PoolObjBase*> out;
        for (int i = 0; i < 4; ++i) {
            PoolObjBase* o = pool->SpawnFromPool(火箭爆炸冲击波, at, false);
            ASSERT_NE(o, nullptr);
            // Even a queue that started empty must not lend out the template itself.
            EXPECT_NE(o, wave);
            out.push_back(o);
        }
        EXPECT_TRUE(Queue(pool, 火箭爆炸冲击波).empty());
        for (auto* o : out) pool->SaveObjToPool(火箭爆炸冲击波, o);
        EXPECT_EQ(Queue(pool, 火箭爆炸冲击波), out);
        // Both rounds end with four children: 0 + 4 or 2 + 2. The template hangs under templates
        // and is not counted.
        EXPECT_EQ(pool->transform()->childCount(), 4);
        // Without this the second round's pool would find an instance already in place and destroy
        // itself.
        DestroyImmediate(pool->gameObject());
    }
}

TEST_F(ObjectPoolTest, SetParentMovesTheObjectUnderTheSpawnPointAndGivingBackReturnsIt) {
    ObjectPool* pool = MakePool({{膨胀球爆炸冲击波, Template("Wave", 膨胀球爆炸冲击波), 1}});
    Transform* at = SpawnPoint({-4, 2, 7}, {30, 45, 0});
    PoolObjBase* o = pool->SpawnFromPool(膨胀球爆炸冲击波, at, true);
    EXPECT_EQ(o->transform()->parent(), at);
    EXPECT_NEAR(glm::length(o->transform()->localPosition()), 0, 1e-4);
    EXPECT_NEAR(Angle(o->transform()->forward(), at->forward()), 0, 1e-3);
    pool->SaveObjToPool(膨胀球爆炸冲击波, o);
    EXPECT_EQ(o->transform()->parent(), pool->transform());
    EXPECT_NEAR(glm::distance(o->transform()->position(), Vector3(-4, 2, 7)), 0,
                1e-4); // world placement kept
}

TEST_F(ObjectPoolTest, KindsWithoutAPoolAreRefusedAndTouchNothing) {
    auto* shell = Template("Shell", 炮弹);
    GameObject* go = GameObject::Create("ObjectPool");
    // Built by hand because MakePool runs a frame, and the first spawn below has to come before
    // that frame.
    auto* pool = go->AddComponent<ObjectPool>();
    pool->pools = {{炮弹, shell, 1}};
    Transform* at = SpawnPoint({0, 0, 0}, {0, 0, 0});
    LogCapture log;
    EXPECT_EQ(pool->SpawnFromPool(炮弹, at, false), nullptr); // not built before its first frame
    engine.RunFrames(1);
    EXPECT_EQ(pool->SpawnFromPool(爆炸特效, at, false), nullptr);
    EXPECT_EQ(log.Count("Pool: 炮弹 does not exist"), 1);
    EXPECT_EQ(log.Count("Pool: 爆炸特效 does not exist"), 1);
    EXPECT_EQ(log.ErrorCount(), 0);

    // Parented to the spawn point so that a wrongly accepted return would show as a change of
    // parent.
    PoolObjBase* o = pool->SpawnFromPool(炮弹, at, true);
    // A refused spawn only logs a message, but giving back under a kind without a queue counts as
    // an error. The object stays active, keeps its parent and does not slip into the queue of its
    // real kind.
    pool->SaveObjToPool(爆炸特效, o);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(o->gameObject()->activeSelf());
    EXPECT_EQ(o->transform()->parent(), at);
    EXPECT_TRUE(Queue(pool, 炮弹).empty());
}

TEST_F(ObjectPoolTest, ARepeatedKindStopsBuildingButKeepsThePoolsBeforeIt) {
    LogCapture log;
    ObjectPool* pool = MakePool({{气球爆炸冲击波, Template("A", 气球爆炸冲击波), 1},
                                 {炮弹, Template("B", 炮弹), 2},
                                 {气球爆炸冲击波, Template("C", 气球爆炸冲击波), 5},
                                 {爆炸特效, Template("D", 爆炸特效), 1}});
    // Entries are built in order. The third repeats the first one's kind, so the build stops
    // there: the first queue keeps its 1 object instead of gaining 5, and the fourth entry never
    // gets a queue.
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("气球爆炸冲击波"));
    EXPECT_EQ(Queue(pool, 气球爆炸冲击波).size(), 1u);
    EXPECT_EQ(Queue(pool, 炮弹).size(), 2u);
    EXPECT_FALSE(pool->poolDictionary.count(爆炸特效));
}

TEST_F(ObjectPoolTest, ASecondPoolDestroysItselfAndTheFirstKeepsServing) {
    ObjectPool* first = MakePool({{炮弹, Template("Shell", 炮弹), 1}});
    GameObject* go = GameObject::Create("ObjectPool2");
    go->AddComponent<ObjectPool>()->pools = {{炮弹, Template("Shell2", 炮弹), 1}};
    // This reference turns false once the object is destroyed, which makes it possible to test for
    // the pool's removal after the frame.
    Ref<GameObject> second(go);
    engine.RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(ObjectPool::instance.get(), first);
    EXPECT_NE(first->SpawnFromPool(炮弹, SpawnPoint({}, {}), false), nullptr);
    // Destroying the serving pool clears instance, and only then can the next pool take its place.
    DestroyImmediate(first->gameObject());
    EXPECT_FALSE(ObjectPool::instance);
    ObjectPool* next = MakePool({{炮弹, Template("Shell3", 炮弹), 1}}, "NextLevelPool");
    EXPECT_EQ(ObjectPool::instance.get(), next);
}

// The plain base on a template forwards by kind to the concrete component beside it.
TEST_F(ObjectPoolTest, APlainBaseForwardsInitialisationByKind) {
    auto plain = [&](const char* name, PoolObjType kind) { return Template<PoolObjBase>(name, kind); };
    PoolObjBase* waveT = plain("wave", 火箭爆炸冲击波);
    waveT->gameObject()->AddComponent<KickImpact>()->aliveTime = 1;
    PoolObjBase* shellT = plain("shell", 炮弹);
    shellT->gameObject()->AddComponent<Shell>()->aliveTime = 1;
    PoolObjBase* effectT = plain("effect", 爆炸特效);
    effectT->gameObject()->AddComponent<ExploreEffect>()->AliveTime = 1;
    PoolObjBase* bubbleT = plain("bubble", 透明泡泡爆炸特效);
    bubbleT->gameObject()->AddComponent<ExploreEffect>();
    LogCapture log;
    ObjectPool* pool = MakePool({{火箭爆炸冲击波, waveT, 1},
                                 {炮弹, shellT, 1},
                                 {爆炸特效, effectT, 1},
                                 {透明泡泡爆炸特效, bubbleT, 1},
                                 {膨胀球爆炸冲击波, plain("bare", 膨胀球爆炸冲击波), 1}});
    Transform* at = SpawnPoint({}, {});
    // Each concrete kind's initialisation schedules its own return.
    EXPECT_TRUE(pool->SpawnFromPool(火箭爆炸冲击波, at, false)
                    ->GetComponent<KickImpact>()
                    ->IsInvoking(&KickImpact::returnToPool));
    EXPECT_TRUE(
        pool->SpawnFromPool(炮弹, at, false)->GetComponent<Shell>()->IsInvoking(&Shell::ReturnToPool));
    EXPECT_TRUE(pool->SpawnFromPool(爆炸特效, at, false)
                    ->GetComponent<ExploreEffect>()
                    ->IsInvoking(&ExploreEffect::ReturnToPool));
    EXPECT_EQ(log.ErrorCount(), 0);

    PoolObjBase* bubble = pool->SpawnFromPool(透明泡泡爆炸特效, at, false); // kind 6 initialises nothing
    EXPECT_FALSE(bubble->GetComponent<ExploreEffect>()->IsInvoking(&ExploreEffect::ReturnToPool));
    EXPECT_EQ(log.ErrorCount(), 0);

    // The error count was still 0 after the pool was built, so the missing component is reported
    // when the object is initialised, not when it is cloned.
    pool->SpawnFromPool(膨胀球爆炸冲击波, at, false); // no shock wave beside the plain base
    EXPECT_EQ(log.ErrorCount(), 1);
}

} // namespace

namespace {

TEST(ObjectPoolSceneTest, PoolsAreReadFromSceneDataAndAMisspeltEntryFieldIsNamed) {
    Engine engine;
    const std::string dir = std::string(PEA_TEST_DATA) + "/game/traps/";
    LoadResult good = SceneLoader::LoadFile(dir + "Pool.json", engine.ActiveScene());
    ASSERT_TRUE(good.ok);
    engine.ActivateLoaded(good.roots);
    engine.RunFrames(1);
    ObjectPool* pool = good.roots[0]->GetComponent<ObjectPool>();
    ASSERT_EQ(pool->pools.size(), 2u);
    EXPECT_EQ(pool->pools[1].tag, 爆炸特效);
    EXPECT_EQ(pool->poolDictionary.at(炮弹).size(), 2u);
    // The test depends on the order of the roots in Pool.json: the first carries the pool and the
    // third serves as the spawn point.
    auto* shell = pool->SpawnFromPool(炮弹, good.roots[2]->transform(), false);
    EXPECT_EQ(shell->thisType, 炮弹);
    // A clone keeps the template's name without a suffix.
    EXPECT_EQ(shell->gameObject()->name(), "ShellTemplate");
    EXPECT_NE(pool->SpawnFromPool(爆炸特效, good.roots[2]->transform(), false), nullptr);

    Engine other;
    LoadResult bad = SceneLoader::LoadFile(dir + "PoolBadEntry.json", other.ActiveScene());
    EXPECT_FALSE(bad.ok);
    ASSERT_EQ(bad.errors.size(), 1u);
    // The one message has to name both the file and the misspelt field, so that the faulty entry
    // can be found from the log alone.
    EXPECT_NE(bad.errors[0].find("PoolBadEntry.json"), std::string::npos);
    EXPECT_NE(bad.errors[0].find("sise"), std::string::npos);
}

} // namespace
