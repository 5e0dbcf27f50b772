/*
 * Checks the vector, rotation, transform and random number code against values worked out by hand.
 * The maths tests fix the sign of each turn and the order in which Euler angles combine, and the
 * transform test builds on the same conventions to follow a child through parenting and
 * unparenting. The random tests map raw bits straight onto a range to test its ends, then draw
 * from seeded generators to test bounds and repeatability. Vector results go through one helper
 * that allows for float rounding.
 */
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace pea;

// The tolerance is absolute and applies to each component separately. Results that pass through
// eulerAngles use the looser 1e-3.
static void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, TurningDirections) {
    ExpectNear(Euler(0, 90, 0) * Vec3::forward, Vec3::right); // yaw: +Z toward +X
    ExpectNear(Euler(90, 0, 0) * Vec3::forward, Vec3::down);  // pitch: nose down
    ExpectNear(Euler(0, 0, 90) * Vec3::up, Vec3::left);       // roll: +Y toward -X
    // Z first, then X, then Y.
    Quaternion q = Euler(30, 40, 50);
    // The rightmost factor acts on the vector first, so this rolls by 50, then pitches by 30, then
    // yaws by 40.
    Quaternion manual = AngleAxis(40, Vec3::up) * AngleAxis(30, Vec3::right) * AngleAxis(50, Vec3::forward);
    ExpectNear(q * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
    EXPECT_NEAR(SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90, 1e-3);
    // A zero vector has no direction, so the angle must come out as 0 and not as NaN from a
    // division by its length.
    EXPECT_NEAR(Angle(Vector3(1, 0, 0), Vector3(0, 0, 0)), 0, 1e-6);
    ExpectNear(Cross(Vec3::up, Vec3::forward), Vec3::right);
}

TEST(MathTest, EulerRoundTripsInto0To360) {
    // Pitch 270 points straight up, where yaw and roll turn about the same line and many triples
    // give one rotation. That is why the loop compares rotated vectors, not angles.
    const Vector3 cases[] = {{0, 0, 0},    {10, 20, 30}, {-10, -20, -30}, {80, 350, 5},
                             {270, 45, 0}, {0, 720, 0},  {45, 180, 90},   {359, 1, 181}};
    for (auto e : cases) {
        Vector3 back = eulerAngles(Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            // Adding 360 to a tiny negative float can round to exactly 360, which this bound
            // rejects.
            EXPECT_LT(back[i], 360.f);
        }
        // Same rotation, whichever of the equivalent triples comes back.
        ExpectNear(Euler(back) * Vector3(1, 2, 3), Euler(e) * Vector3(1, 2, 3), 1e-3f);
    }
    ExpectNear(eulerAngles(Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
    ExpectNear(eulerAngles(Euler(-10, 0, 0)), {350, 0, 0}, 1e-3f);
}

TEST(MathTest, LookRotationAndMoveTowards) {
    ExpectNear(LookRotation(Vector3(1, 0, 1)) * Vec3::forward, Normalize(Vector3(1, 0, 1)));
    ExpectNear(LookRotation(Vector3(0, 0, 0)) * Vec3::forward, Vec3::forward);
    ExpectNear(MoveTowards(Vector3(0), Vector3(10, 0, 0), 3), {3, 0, 0});
    ExpectNear(MoveTowards(Vector3(0), Vector3(1, 0, 0), 3), {1, 0, 0});
    // The step of 2 is longer than the distance of 1, so the result stops at 4 and does not run on
    // to 3.
    EXPECT_FLOAT_EQ(MoveTowards(5.f, 4.f, 2.f), 4.f);
}

TEST(TransformTest, HierarchyPointsAndParentingKeepWorldPose) {
    Engine engine;
    GameObject* p = GameObject::Create("p");
    p->transform()->position({10, 0, 0});
    p->transform()->rotation(Euler(0, 90, 0));
    p->transform()->localScale({2, 2, 2});
    GameObject* c = GameObject::Create("c", p->transform());
    c->transform()->localPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), yawed to (2, 0, 0), then moved by the parent's
    // 10 to give 12.
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->forward(), Vec3::right);
    ExpectNear(p->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // With true the world pose is kept, so the parent's scale of 2 has to move into the child's
    // own localScale.
    c->transform()->SetParent(nullptr, true);
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->localScale(), {2, 2, 2});
    // With false the local values are kept instead, so the world position jumps to (10, 0, -24).
    c->transform()->SetParent(p->transform(), false);
    ExpectNear(c->transform()->localPosition(), {12, 0, 0});
    c->transform()->LookAt(Vector3(0, 0, 0));
    ExpectNear(c->transform()->forward(), Normalize(-c->transform()->position()));
}

TEST(RandomTest, RangeEnds) {
    EXPECT_EQ(RandomEngine::FloatFromBits(0, 2.f, 5.f), 2.f);
    EXPECT_EQ(RandomEngine::FloatFromBits(0xFFFFFFFFu, 2.f, 5.f), 5.f);
    RandomEngine r(7);
    bool sawMin = false, sawMaxMinus1 = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4); // upper end excluded
        sawMin |= v == 0;
        sawMaxMinus1 |= v == 3;
        float f = r.Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinus1);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
}

// Both ends of a float range are reached exactly, for ranges where rounding
// would not hide a top that falls one step short.
TEST(RandomTest, TheLowestAndHighestRawValuesMapOntoTheEndsExactly) {
    struct Case {
        float min, max;
    } cases[] = {{0.f, 1.f}, {-1.f, 1.f}, {0.f, 0.001f}, {100.f, 100.5f}, {-7.25f, -3.f}, {2.f, 5.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        EXPECT_EQ(RandomEngine::FloatFromBits(0u, c.min, c.max), c.min);
        EXPECT_EQ(RandomEngine::FloatFromBits(0xFFu, c.min, c.max), c.min); // bits below the used ones
        EXPECT_EQ(RandomEngine::FloatFromBits(0xFFFFFFFFu, c.min, c.max), c.max);
        EXPECT_EQ(RandomEngine::FloatFromBits(0xFFFFFF00u, c.min, c.max), c.max);
        // Only the bounds are checked here, because near 100.5 floats lie further apart than one
        // raw step and the value may round up to max.
        float below = RandomEngine::FloatFromBits(0xFFFFFEFFu, c.min, c.max); // one raw step under the top
        EXPECT_LE(below, c.max);
        EXPECT_GE(below, c.min);
    }
    EXPECT_LT(RandomEngine::FloatFromBits(0xFFFFFEFFu, 0.f, 1.f), 1.f);
}

TEST(RandomTest, SeedingRepeatsTheSequence) {
    Engine engine;
    Random::InitState(42);
    float a = Random::Range(0.f, 100.f);
    int b = Random::Range(0, 1000);
    // Reseeding replays the sequence from its start, so the draws must repeat in the same order:
    // float first, then int.
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0.f, 100.f), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
    SystemRandom s(3), s2(3);
    EXPECT_EQ(s.Next(0, 1000), s2.Next(0, 1000));
    double d = s.NextDouble();
    EXPECT_TRUE(d >= 0 && d < 1);
}
