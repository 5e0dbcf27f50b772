#include "LevelsFixture.h"

#include "engine/physics/CapsuleCollider.h"

using namespace pea;
using namespace pea::test;

using RevivePointTest = LevelsFixture;

TEST_F(RevivePointTest, APointRecordsOncePerEntryAndOnlyForThePlayer) {
    auto* level = Load<PeaLevel2>(SceneName::PeaMap2);
    ASSERT_NE(level, nullptr);
    Transform* a = Obj("CheckA")->transform();
    Transform* b = Obj("CheckB")->transform();
    EXPECT_EQ(level->lastRevivePoint.get(), Obj("StartPoint")->transform());

    // Something other than the player passing through records nothing.
    GameObject* crate = GameObject::Create("crate");
    crate->AddComponent<Rigidbody>()->useGravity = false;
    crate->AddComponent<CapsuleCollider>();
    crate->GetComponent<Rigidbody>()->position(a->position() + Vector3(0, 1, 0));
    engine.RunFrames(3);
    EXPECT_EQ(level->lastRevivePoint.get(), Obj("StartPoint")->transform());
    DestroyImmediate(crate);

    WalkInto("CheckA");
    EXPECT_EQ(level->lastRevivePoint.get(), a);
    // Staying inside is not a new entry: a checkpoint set elsewhere meanwhile stands.
    level->lastRevivePoint = b;
    engine.RunFrames(10);
    EXPECT_EQ(level->lastRevivePoint.get(), b);
    // Leaving and coming back is.
    WalkAway();
    WalkInto("CheckA");
    EXPECT_EQ(level->lastRevivePoint.get(), a);
    WalkAway();
    WalkInto("CheckB");
    EXPECT_EQ(level->lastRevivePoint.get(), b);
}
