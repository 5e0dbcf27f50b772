/*
 * Builds small worlds with the fixture's helpers, asks the Physics queries about them, and
 * compares the answers by collider name. The tests pin down which collider a ray or sphere reports
 * under distance, layer and trigger rules, in what order, and when a moved collider is seen at its
 * new place. Raycast results are checked in the order returned, overlap results only after
 * sorting. A test steps the engine before it asks unless it is about what queries see without a
 * step.
 */
#include "PhysicsFixture.h"

#include <algorithm>

using namespace pea;
using namespace pea::test;

namespace {
// Sorting makes the comparison independent of the order a query reports in, so expected lists are
// written alphabetically. Repeated names are kept, so a collider reported twice fails the test.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->name());
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderThroughMasksAndTriggerRules) {
    Box("near", {0, 0, 5}, Vector3(1));
    Box("far", {0, 0, 10}, Vector3(1));
    BoxCollider* zone = Box("zone", {0, 0, 2}, Vector3(1), true);
    BoxCollider* hidden = Box("hidden", {0, 0, 3}, Vector3(1));
    // At z = 3 this box stands in front of "near", so "near" can only be hit if the mask leaves
    // layer 2 out.
    hidden->gameObject()->layer(2); // Ignore Raycast
    Steps(1);

    RaycastHit hit;
    // The direction has length 2 on purpose: the expected distance is still 4.5, the box's centre
    // at 5 less its half size of 0.5, so distances are in world units and not in multiples of the
    // direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, Physics::kInfinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_EQ(hit.transform()->gameObject()->name(), "near");

    struct Case {
        const char* name;
        float maxDistance;
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected; // "" for no hit
    } cases[] = {
        {"triggers by default", Physics::kInfinity, Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal, "zone"},
        {"everything", Physics::kInfinity, Physics::AllLayers, QueryTriggerInteraction::Ignore, "hidden"},
        {"only layer 2", Physics::kInfinity, 1 << 2, QueryTriggerInteraction::Collide, "hidden"},
        {"too short", 4.4f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, ""},
        {"a layer nobody uses", Physics::kInfinity, 1 << 7, QueryTriggerInteraction::Collide, ""},
    };
    // The ray runs along z, where the front faces are zone 1.5, hidden 2.5, near 4.5 and far 9.5.
    // Each row moves the answer by one rule: 4.4 stops just short of "near", while AllLayers lets
    // "hidden" win because it is closer.
    for (auto& c : cases) {
        RaycastHit h;
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(got ? h.collider->name() : "", c.expected) << c.name;
        // The overload without a hit result has to agree with the one that fills it in.
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers), got) << c.name;
    }
    // The first row found "zone" through UseGlobal. With the global switch off, a call that leaves
    // the trigger rule to its default passes through the zone and reaches "near".
    Physics::queriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "near");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no ray";
    (void)zone;
}

TEST_F(PhysicsTest, RaycastAllReportsEachColliderOnceNearestFirst) {
    // The farther box is created first, so creation order cannot pass for distance order.
    Box("b", {0, 0, 8}, Vector3(1));
    Box("a", {0, 0, 4}, Vector3(1));
    // Two stacked quads in one mesh: the ray crosses both, the collider is reported once.
    auto* mesh = Object("mesh", {0, 0, 6})->AddComponent<MeshCollider>();
    // The quads lie at local z 0 and 0.5, so at 6 and 6.5 in the world, and the single report must
    // carry the nearer distance, 6. The ray at (0.1, 0.2) keeps off the line x = y, the edge
    // shared by each quad's two triangles.
    mesh->SetTriangles({{-1, -1, 0},
                        {1, -1, 0},
                        {1, 1, 0},
                        {-1, 1, 0},
                        {-1, -1, 0.5f},
                        {1, -1, 0.5f},
                        {1, 1, 0.5f},
                        {-1, 1, 0.5f}},
                       {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    Steps(1);
    auto hits = Physics::RaycastAll({0.1f, 0.2f, 0}, {0, 0, 1});
    std::vector<std::string> order;
    for (auto& h : hits) order.push_back(h.collider->name());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "mesh", "b"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[1].distance, 6, 1e-3f);
    // The front face of "a" is at 3.5, so a reach of 3 finds nothing.
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 3).empty());
}

TEST_F(PhysicsTest, QueriesNameTheChildColliderOfABody) {
    GameObject* root = Object("root", {0, 0, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    // Kinematic, so that gravity does not shift the parts during the step before the queries.
    rb->isKinematic = true;
    for (float x : {-2.f, 2.f}) {
        GameObject* part = GameObject::Create(x < 0 ? "left" : "right", root->transform());
        part->transform()->localPosition({x, 0, 0});
        part->AddComponent<BoxCollider>();
    }
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "right");
    // The hit names the child's collider, but its rigidbody is the one on the root.
    EXPECT_EQ(hit.rigidbody(), rb);
    // The sphere reaches down to y = 0.3 over the left part; the right part's centre is 4 m away
    // along x.
    EXPECT_EQ(Names(Physics::OverlapSphere({-2, 0.8f, 0}, 0.5f)), (std::vector<std::string>{"left"}));
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingAndEnclosingColliders) {
    Box("big", {0, 0, 0}, Vector3(10)); // encloses the sphere entirely
    // The sphere asked about below spans z 4.3 to 5.5. This box starts at 5.4 and is just reached,
    // while "apart" starts at 7.5 and is not.
    Box("touched", {0, 0, 5.9f}, Vector3(1));
    Box("apart", {0, 0, 8}, Vector3(1));
    // The zone's nearest face is at x = 0.5, within the radius of 0.6. As a trigger on layer 8 it
    // can be dropped by the trigger rule or singled out by the mask.
    Box("zone", {1, 0, 5}, Vector3(1), true)->gameObject()->layer(8);
    // Not stepped yet: newly enabled colliders count at once.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 4.9f}, 0.6f)),
              (std::vector<std::string>{"big", "touched", "zone"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 4.9f}, 0.6f, Physics::AllLayers,
                                           QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"big", "touched"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 4.9f}, 0.6f, 1 << 8)), (std::vector<std::string>{"zone"}));
}

TEST_F(PhysicsTest, QueriesSeeMovesAfterTheNextStepOrASync) {
    BoxCollider* box = Box("box", {0, 0, 5}, Vector3(1));
    Steps(1);
    box->transform()->position({0, 0, 50});
    // A hit here is the stale answer: the transform is already at z = 50, but queries still see
    // the box at 5 until a sync or a step carries the move over. Afterwards its face at 49.5 is
    // beyond the ray's 10 m.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.f));
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.f));
    box->transform()->position({0, 0, 5});
    Steps(1);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.f));
}
