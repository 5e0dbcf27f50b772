/*
 * Walks the player through the hub level, where doors lead to maps that are switched on and off
 * around a main map that stays active. Maps register with the level by type, doors take their
 * arrival point and lock look from it, and magic cubes unlock a map and so change its doors. The
 * tests follow that chain from the state after loading, through locked and unlocked doors, to a
 * door that waits for a map not yet registered. All of them share the level that SetUp loads.
 */
#include "LevelsFixture.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/Map.h"
#include "game/levels/TPDoor.h"
#include "game/props/MagicCube.h"

using namespace pea;
using namespace pea::test;

namespace {

struct HubTest : LevelsFixture {
    PeaLevel* hub = nullptr;
    void SetUp() override {
        hub = Load<PeaLevel>(SceneName::PeaMap);
        ASSERT_NE(hub, nullptr);
    }
    float DistanceTo(const std::string& path) {
        return glm::distance(player()->transform()->position(), Obj(path)->transform()->position());
    }
    // Gives the path of the door's material, or "?" when the mesh does not have exactly one. The
    // "?" equals no expected path, so a door with an added or missing material fails the
    // comparison.
    std::string DoorMaterial(const std::string& door) {
        auto* mesh = Get<TPDoor>(door)->doorMesh.get();
        return mesh->sharedMaterials().size() == 1 ? mesh->sharedMaterial()->resourcePath : "?";
    }
};

} // namespace

TEST_F(HubTest, InitialisationRegistersTheMapsLocksAllButTheBridgeAndHidesTheHiddenDoor) {
    EXPECT_EQ(hub->nowMap(), MapType::MainMap);
    EXPECT_EQ(hub->mapDic.size(), 4u);
    EXPECT_TRUE(Obj("MainMap")->activeSelf());
    EXPECT_FALSE(Obj("StoneMap")->activeSelf());
    EXPECT_FALSE(Obj("BridgeMap")->activeSelf());
    // True in this table means the map is open, despite the name: StoneMap is false and its door
    // looks locked, BridgeMap is true and its door looks open. The main map has no entry.
    EXPECT_EQ(hub->mapLockedDic,
              (std::map<MapType, bool>{
                  {MapType::StoneMap, false}, {MapType::LaserMap, false}, {MapType::BridgeMap, true}}));
    EXPECT_FALSE(Obj("MainMap/HiddenDoor")->activeSelf());
    EXPECT_FALSE(Obj("MainMap/ToTest")->activeSelf()); // doors to the test map switch themselves off
    // Doors take their map's arrival point and show its lock state.
    EXPECT_EQ(Get<TPDoor>("MainMap/ToStone")->targetT.get(), Obj("StoneMap/TPpoint")->transform());
    EXPECT_EQ(Get<TPDoor>("StoneMap/StoneToMain")->targetT.get(), Obj("StartPoint")->transform());
    EXPECT_EQ(Get<TPDoor>("MainMap/ToReward")->targetT.get(), Obj("RewardPoint")->transform());
    EXPECT_EQ(DoorMaterial("MainMap/ToStone"), "Props/DoorLocked");
    EXPECT_EQ(DoorMaterial("MainMap/ToBridge"), "Props/DoorOpen");

    LogCapture log;
    // A second object for a type that is already registered is reported once and ignored; the
    // first one stays.
    hub->SaveMap(MapType::StoneMap, Obj("BridgeMap"));
    EXPECT_EQ(log.Count("使用了同地图标签"), 1);
    EXPECT_EQ(hub->mapDic[MapType::StoneMap].get(), Obj("StoneMap"));
}

// The steps build on each other, since each one has to switch off the map of the step before.
// Choosing LaserMap twice in a row must leave it active, not switch it off as the previous map.
TEST_F(HubTest, SwitchingTheCurrentMapNeverDeactivatesTheMainMap) {
    struct Step {
        MapType to;
        bool stone, bridge, laser;
    } steps[] = {
        {MapType::StoneMap, true, false, false}, {MapType::BridgeMap, false, true, false},
        {MapType::MainMap, false, false, false}, {MapType::LaserMap, false, false, true},
        {MapType::LaserMap, false, false, true}, {MapType::MainMap, false, false, false},
    };
    for (const Step& s : steps) {
        hub->nowMap(s.to);
        EXPECT_EQ(hub->nowMap(), s.to);
        EXPECT_TRUE(Obj("MainMap")->activeSelf()) << EnumName(s.to);
        EXPECT_EQ(Obj("StoneMap")->activeSelf(), s.stone) << EnumName(s.to);
        EXPECT_EQ(Obj("BridgeMap")->activeSelf(), s.bridge) << EnumName(s.to);
        EXPECT_EQ(Obj("LaserMap")->activeSelf(), s.laser) << EnumName(s.to);
    }
}

TEST_F(HubTest, ADoorIntoALockedMapShowsTheLockHintAndMovesNobody) {
    // This is the door's position, not the player's. Ending within one unit of it shows that the
    // player is still standing at the door and was not sent to the arrival point.
    Vector3 before = Obj("MainMap/ToStone")->transform()->position();
    WalkInto("MainMap/ToStone");
    EXPECT_TRUE(lockHint->activeSelf());
    EXPECT_LT(glm::distance(player()->transform()->position(), before), 1.f);
    EXPECT_FALSE(start.hud->hintPanel->hintMarkDic[HintType::挖矿提示]);
    // The locked map still becomes the current one.
    EXPECT_EQ(hub->nowMap(), MapType::StoneMap);
    EXPECT_TRUE(Obj("StoneMap")->activeSelf());
}

TEST_F(HubTest, AMagicCubeUnlocksItsMapAndTheDoorThenTeleportsWithTheMapsHint) {
    WalkInto("MainMap/StoneCube");
    EXPECT_FALSE(Find("MainMap/StoneCube")); // the cube is gone
    // True marks the map as open, and the door's material changes at the same moment, before the
    // player goes near the door.
    EXPECT_TRUE(hub->mapLockedDic[MapType::StoneMap]);
    EXPECT_EQ(DoorMaterial("MainMap/ToStone"), "Props/DoorOpen");
    EXPECT_TRUE(start.hud->hintPanel->hintMarkDic[HintType::解锁挖矿]);

    WalkAway();
    // The same door that refused the player while the map was locked now moves them to TPpoint,
    // and the map's own hint appears with the arrival.
    WalkInto("MainMap/ToStone");
    EXPECT_FALSE(lockHint->activeSelf());
    EXPECT_LT(DistanceTo("StoneMap/TPpoint"), 0.01f);
    EXPECT_EQ(hub->nowMap(), MapType::StoneMap);
    EXPECT_TRUE(start.hud->hintPanel->hintMarkDic[HintType::挖矿提示]);

    // And back home: the stone map is switched off again.
    WalkInto("StoneMap/StoneToMain");
    EXPECT_LT(DistanceTo("StartPoint"), 0.01f);
    EXPECT_EQ(hub->nowMap(), MapType::MainMap);
    EXPECT_FALSE(Obj("StoneMap")->activeSelf());
}

TEST_F(HubTest, TheHiddenMapsCubeShowsItsDoorAndARepeatedUnlockChangesNothing) {
    // The cube is used directly here, without walking the player into it.
    Get<MagicCube>("MainMap/DodgeCube")->TryToInterAction();
    EXPECT_TRUE(Obj("MainMap/HiddenDoor")->activeSelf());
    EXPECT_TRUE(hub->mapLockedDic[MapType::DodgeMap]); // recorded even though no such map is registered
    EXPECT_TRUE(start.hud->hintPanel->hintMarkDic[HintType::解锁隐藏地图]);
    // BridgeMap is open from the start, so unlocking it again must not flip it back to locked.
    hub->LockOnTeleport(MapType::BridgeMap);
    EXPECT_EQ(DoorMaterial("MainMap/ToBridge"), "Props/DoorOpen");
}

TEST_F(HubTest, TheRewardDoorTeleportsWithoutTouchingTheCurrentMap) {
    // A map other than the main one is made current first, so a door that reset the current map
    // would be noticed.
    hub->nowMap(MapType::BridgeMap);
    WalkInto("MainMap/ToReward");
    EXPECT_LT(DistanceTo("RewardPoint"), 0.01f);
    EXPECT_EQ(hub->nowMap(), MapType::BridgeMap);
}

// A door may start before its map exists. It keeps waiting over several frames, then takes the
// arrival point and the lock state that hold when the map registers, not those from when the door
// was created.
TEST_F(HubTest, ADoorWaitsForItsMapAndTakesTheLockStateOfThen) {
    GameObject* late = Instantiate(Obj("MainMap/ToBridge"), Obj("MainMap")->transform());
    auto* door = late->GetComponent<TPDoor>();
    // Changed before any frame runs, so the new door looks for ImpactMap from the start of its
    // wait.
    door->targetMap = MapType::ImpactMap; // not registered yet
    door->targetT = nullptr;
    engine.RunFrames(3);
    EXPECT_FALSE(door->targetT);
    // The unlock is recorded under the type alone, so it can come before both the map and its
    // doors. The door has to pick it up later by itself.
    hub->LockOnTeleport(MapType::ImpactMap); // unlocked before its doors register
    GameObject* impact = Instantiate(Obj("LaserMap"));
    impact->GetComponent<Map>()->thisType = MapType::ImpactMap;
    hub->SaveMap(MapType::ImpactMap, impact);
    engine.RunFrames(2);
    EXPECT_EQ(door->targetT.get(), impact->transform()->Find("TPpoint"));
    // Exactly one entry: waiting over several frames must not register the door more than once.
    ASSERT_EQ(hub->lockDoorDic[MapType::ImpactMap].size(), 1u);
    EXPECT_EQ(hub->lockDoorDic[MapType::ImpactMap][0].get(), door);
    EXPECT_EQ(late->GetComponent<TPDoor>()->doorMesh->sharedMaterial()->resourcePath, "Props/DoorOpen");
}

TEST_F(HubTest, ADoorWhoseLevelUnloadsWhileItWaitsTouchesNothing) {
    // The same wait as above, on the game manager; unloading the level (door and
    // all) must end it quietly.
    GameObject* late = Instantiate(Obj("MainMap/ToBridge"), Obj("MainMap")->transform());
    late->GetComponent<TPDoor>()->targetMap = MapType::ImpactMap;
    engine.RunFrames(3);
    LogCapture log;
    hub->LevelOver(); // unloads the level scene and leaves the HUD
    // These frames give the pending wait the chance to resume after its door is destroyed; an
    // error logged then would fail the last check.
    engine.RunFrames(5);
    EXPECT_FALSE(start.gm->nowLevel);
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}
