#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/levels/Map.h"
#include "game/levels/PeaLevel.h"
#include "game/player/PlayerRig.h"
#include "game/props/ActionProp.h"

#include <gtest/gtest.h>

namespace pea::test {
/// A prop that only counts the touches it is told of.
class CountingProp : public ActionProp {
    PEA_COMPONENT(CountingProp, ActionProp)
    int touches = 0;
    void TryToInterAction() override { ++touches; }
};
PEA_REGISTER(CountingProp) {}
} // namespace pea::test

using namespace pea;
using namespace pea::test;

namespace {
GameObject* Point(const char* name, Vector3 at, float yaw = 0, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPositionAndRotation(at, Euler(0, yaw, 0));
    return go;
}
} // namespace

// In the hub, revives and teleports go through the map registry and switch the
// current map; the level's start puts the player back into the main map.
TEST(PlayerLevel, HubTeleportsSwitchTheMap) {
    PlayerRig rig(Box(1, {0, -0.5f, 0}, {200, 1, 200}) + "," + PlayerAt(2, {0, 0, 0}));
    GameObject* levelObj = GameObject::Create("PeaLevel");
    auto* hub = levelObj->AddComponent<PeaLevel>();
    hub->enabled(false); // its start-up routine is not what this test is about
    hub->thisType = LevelType::PeaMap;
    ASSERT_EQ(GameManager::instance->nowLevel.get(), hub);
    hub->originalPointT = Point("Start", {0, 0, -5})->transform();
    hub->lastRevivePoint = Point("RevivePoint", {5, 0, 5})->transform();
    auto addMap = [&](MapType type, Vector3 entry) {
        GameObject* root = GameObject::Create(EnumName(type));
        auto* map = root->AddComponent<Map>();
        map->thisType = type;
        map->TPpoint = Point("TPpoint", entry, 90, root->transform())->transform();
        hub->SaveMap(type, root);
        return root;
    };
    GameObject* mainMap = addMap(MapType::MainMap, {0, 0, 0});
    GameObject* stone = addMap(MapType::StoneMap, {60, 0, 0});
    hub->NowMap = MapType::MainMap;

    rig.player->Revive(MapType::StoneMap);
    EXPECT_NEAR(Distance(rig.Position(), {60, 0, 0}), 0, 1e-4f);
    EXPECT_EQ(hub->nowMap(), MapType::StoneMap);
    EXPECT_TRUE(stone->activeSelf() && mainMap->activeSelf());
    EXPECT_NEAR(Angle(rig.player->cameraHoriRotT->forward(), {1, 0, 0}), 0, 0.01f);

    rig.player->TeleportToOriginal();
    EXPECT_NEAR(Distance(rig.Position(), {0, 0, -5}), 0, 1e-4f);
    EXPECT_EQ(hub->nowMap(), MapType::MainMap);
    EXPECT_FALSE(stone->activeSelf());

    rig.player->Revive();
    EXPECT_NEAR(Distance(rig.Position(), {5, 0, 5}), 0, 1e-4f);

    LogCapture log;
    rig.player->TeleportToMap(MapType::LaserMap); // never registered
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_NEAR(Distance(rig.Position(), {5, 0, 5}), 0, 1e-4f);
    EXPECT_EQ(hub->nowMap(), MapType::MainMap);
}

// Walking into a prop's trigger volume or against a solid prop runs the prop once
// and ignores the stick for movePauseTime.
TEST(PlayerLevel, TouchingAPropRunsItAndPausesTheStick) {
    const std::string props = R"(
      {"id": 10, "name": "Bean", "layer": 10, "position": [0, 0.5, 2],
       "components": [{"$type": "BoxCollider", "isTrigger": true, "size": [0.6, 0.6, 0.6]}, {"$type": "CountingProp"}]},
      {"id": 11, "name": "Stone", "position": [0, 0.5, -3],
       "components": [{"$type": "BoxCollider", "size": [2, 1, 0.5]}, {"$type": "CountingProp"}]})";
    PlayerRig rig(Box(1, {0, -0.5f, 0}, {40, 1, 40}) + "," + PlayerAt(2, {0, 0, 0}) + "," + props);
    auto* bean = rig.course.roots[2]->GetComponent<CountingProp>();
    auto* stone = rig.course.roots[3]->GetComponent<CountingProp>();
    ASSERT_TRUE(bean && stone);
    rig.player->movePauseTime = 0.5f;
    rig.RunSeconds(0.2f);

    rig.Hold({0, 1});
    ASSERT_TRUE(rig.RunUntil([&] { return bean->touches > 0; }, 1));
    EXPECT_NEAR(rig.player->nowMovePauseCold, 0.5f, 0.04f);
    const float z = rig.Position().z;
    rig.RunSeconds(0.4f);
    EXPECT_NEAR(rig.Position().z, z, 0.01f); // the stick does nothing during the pause
    rig.RunSeconds(0.3f);
    EXPECT_GT(rig.Position().z, z + 0.5f);
    EXPECT_EQ(bean->touches, 1);

    rig.Hold({0, -1});
    ASSERT_TRUE(rig.RunUntil([&] { return stone->touches > 0; }, 3));
    EXPECT_GT(rig.player->nowMovePauseCold, 0.4f);
    rig.RunSeconds(0.2f);
    EXPECT_EQ(stone->touches, 1);
}
