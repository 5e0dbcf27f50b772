// Objects switched off while their components live on (a pool's blasts) keep their
// Bullet objects, broadphase proxies included, parked. Parked, they must be out of
// play in every way; back, they must be whole again, in either broadphase mode.
#include "PhysicsFixture.h"
// The counts of Bullet objects and the broadphase mode are the world's own.
#include "engine/physics/PhysicsWorldImpl.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>

using namespace pea;
using namespace pea::test;

namespace {

PhysicsWorld::Impl& World() { return PhysicsWorld::Current().impl(); }

/// Bullet's broadphase pairs that name a parked object.
int PairsWithParked() {
    btBroadphasePairArray& pairs = World().world.getPairCache()->getOverlappingPairArray();
    int n = 0;
    for (int i = 0; i < pairs.size(); ++i)
        n += StaticTreeBroadphase::IsParked(pairs[i].m_pProxy0) ||
             StaticTreeBroadphase::IsParked(pairs[i].m_pProxy1);
    return n;
}

bool Names(const std::vector<RaycastHit>& hits, const std::string& name) {
    return std::any_of(hits.begin(), hits.end(), [&](auto& h) { return h.collider->name() == name; });
}

/// A pooled blast: a kinematic body with a trigger sphere and a solid plate on a child.
GameObject* Blast(const Vector3& at) {
    GameObject* blast = GameObject::Create("wave");
    blast->transform()->position(at);
    blast->AddComponent<Rigidbody>()->isKinematic = true;
    auto* wave = blast->AddComponent<SphereCollider>();
    wave->isTrigger = true;
    wave->radius = 1.5f;
    blast->AddComponent<ContactLog>();
    GameObject* plate = GameObject::Create("plate");
    plate->transform()->SetParent(blast->transform(), false);
    plate->transform()->localPosition({0, 2, 0});
    plate->AddComponent<BoxCollider>()->size = {2, 0.5f, 2};
    return blast;
}

// Deferred: the pairs of what enters are left to the next step's tree-against-tree
// pass (as for a level's worth of objects at once); immediate: each finds its own.
struct ParkingTest : PhysicsTest, ::testing::WithParamInterface<bool> {
    void Enable(GameObject* go) {
        if (GetParam()) World().broadphase.DeferPairs();
        go->SetActive(true);
    }
};

} // namespace

TEST_P(ParkingTest, AParkedBlastIsOutOfPlayAndComesBackWhole) {
    Floor();
    GameObject* blast = Blast({0, 1, 0});
    auto* blastLog = blast->GetComponent<ContactLog>();
    Rigidbody* ball = DynamicBox("ball", {0, 6, 0}, Vector3(0.5f));
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    Steps(60);
    ASSERT_EQ(blastLog->Count("TriggerEnter:floor"), 1);
    ASSERT_NEAR(ball->transform()->position().y, 3.5f, 0.05f) << "resting on the plate";
    const int objects = World().world.getNumCollisionObjects();
    Rigidbody* body = blast->GetComponent<Rigidbody>();
    const btBroadphaseProxy* proxy = World().bodies[body->worldSlot()].body->getBroadphaseHandle();

    blast->SetActive(false);
    EXPECT_EQ(World().world.getNumCollisionObjects(), objects - 2) << "the body and the trigger's object";
    EXPECT_EQ(World().broadphase.parkedCount(), 2);
    EXPECT_EQ(PairsWithParked(), 0);
    size_t ballEvents = ballLog->events.size();
    Steps(60);
    // Nothing holds the ball up, touches it or is found where the blast was.
    EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.05f);
    EXPECT_EQ(ballLog->Count("CollisionExit:plate"), 1);
    for (size_t i = ballEvents; i < ballLog->events.size(); ++i)
        EXPECT_EQ(ballLog->events[i].find("plate"), std::string::npos) << ballLog->events[i];
    EXPECT_EQ(ballLog->Count("TriggerEnter:wave"), 0);
    auto hits =
        Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 20, Physics::AllLayers, QueryTriggerInteraction::Collide);
    EXPECT_FALSE(Names(hits, "plate") || Names(hits, "wave"));
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.5f, Physics::AllLayers, QueryTriggerInteraction::Collide)
                    .empty());
    EXPECT_EQ(PairsWithParked(), 0);
    EXPECT_EQ(World().world.getPairCache()->getNumOverlappingPairs(), 1) << "only ball and floor";

    // Back somewhere else: it hears the floor again, holds a ball up and is found there.
    blast->transform()->position({4, 1, 0});
    Enable(blast);
    Steps(2);
    EXPECT_EQ(World().world.getNumCollisionObjects(), objects);
    EXPECT_EQ(World().broadphase.parkedCount(), 0);
    EXPECT_EQ(World().bodies[body->worldSlot()].body->getBroadphaseHandle(), proxy) << "the one it kept";
    EXPECT_EQ(blastLog->Count("TriggerEnter:floor"), 2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({4, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "plate");
    EXPECT_EQ(
        Physics::OverlapSphere({4, 1, 0}, 0.1f, Physics::AllLayers, QueryTriggerInteraction::Collide).size(),
        1u);
    Rigidbody* second = DynamicBox("second", {4, 6, 0}, Vector3(0.5f));
    Steps(60);
    EXPECT_NEAR(second->transform()->position().y, 3.5f, 0.05f);
    EXPECT_NEAR(ball->transform()->position().x, 0.f, 0.05f) << "the ball it left stays where it fell";
}

// A parked object may come back as another kind (a body's trigger as a static one, a
// static trigger as a body's), and finds what it overlaps at once, even a body at rest
// or a kinematic one standing still.
TEST_P(ParkingTest, AParkedColliderComesBackAsTheKindItIsNow) {
    Floor();
    GameObject* zone = Object("zone", {0, 0.5f, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vector3(2);
    auto* rb = zone->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Rigidbody* ball = DynamicBox("ball", {0, 0.25f, 0}, Vector3(0.5f));
    DynamicBox("post", {0.5f, 1, 0}, Vector3(0.2f))->isKinematic = true;
    Steps(150); // the ball falls asleep
    ASSERT_EQ(zoneLog->Count("TriggerEnter:floor"), 1) << "a body's trigger hears floors";
    ASSERT_EQ(zoneLog->Count("TriggerEnter:ball"), 1);
    ASSERT_EQ(zoneLog->Count("TriggerEnter:post"), 1);
    ASSERT_FALSE(World().bodies[ball->worldSlot()].body->isActive());

    zone->SetActive(false);
    DestroyImmediate(rb);
    Enable(zone);
    Steps(2);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:floor"), 1) << "a static trigger does not";
    EXPECT_EQ(zoneLog->Count("TriggerEnter:ball"), 2);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:post"), 2);

    zone->SetActive(false);
    Steps(5); // long enough for Bullet to have moved the resting proxy to its fixed tree
    zone->AddComponent<Rigidbody>()->isKinematic = true;
    Enable(zone);
    Steps(2);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:floor"), 2);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:ball"), 3);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:post"), 3);
}

INSTANTIATE_TEST_SUITE_P(BroadphaseModes, ParkingTest, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Deferred" : "Immediate"; });

namespace {
long g_live = 0; // Bullet allocations not yet freed
void* CountedAlloc(size_t n) {
    ++g_live;
    return std::malloc(n);
}
void CountedFree(void* p) {
    --g_live;
    std::free(p);
}
} // namespace

// Parked objects go with their components, or with the world.
TEST(ParkingLifetime, ParkedBulletObjectsAreFreedWithTheirComponentsAndWithTheWorld) {
    btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
    g_live = 0;
    {
        Engine engine;
        GameObject* kept = Blast({0, 1, 0});
        GameObject* dropped = Blast({4, 1, 0});
        engine.Step(0.02f);
        kept->SetActive(false);
        dropped->SetActive(false);
        engine.Step(0.02f);
        EXPECT_EQ(World().broadphase.parkedCount(), 4);
        DestroyImmediate(dropped);
        EXPECT_EQ(World().broadphase.parkedCount(), 2);
        // A scene's worth parked on its way out and destroyed keeps no spare tree nodes behind.
        std::vector<GameObject*> many;
        for (int i = 0; i < 30; ++i) many.push_back(Blast({8.f + 3.f * i, 1, 0}));
        engine.Step(0.02f);
        for (GameObject* go : many) go->SetActive(false);
        for (GameObject* go : many) DestroyImmediate(go);
        EXPECT_EQ(World().broadphase.parkedCount(), 2);
        EXPECT_LE(World().broadphase.spareNodeCount(), 3);
        engine.Step(0.02f);
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_EQ(g_live, 0) << "Bullet allocations left behind";
}
