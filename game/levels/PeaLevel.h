#pragma once
// The hub collection level: one scene of sub-maps joined by teleport doors.
// Only the main map and the current sub-map are active.
#include "game/levels/MapType.h"
#include "game/levels/PeaLevelBase.h"

#include <map>
#include <vector>

namespace pea {

class Map;
class TPDoor;

class PeaLevel : public PeaLevelBase {
    PEA_COMPONENT(PeaLevel, PeaLevelBase)

    /// The door to the hidden map; hidden after initialisation until its cube is touched.
    Ref<GameObject> hideMapDoor;
    /// Backing store of nowMap.
    MapType NowMap = MapType::None;
    /// The hub's sub-maps (scene data), each MapType at most once.
    std::vector<Ref<Map>> mapList;
    /// The sub-maps' root objects by kind, built from mapList.
    std::map<MapType, Ref<GameObject>> mapDic;
    /// Every registered sub-map but MainMap: true open, false locked.
    std::map<MapType, bool> mapLockedDic;
    /// The doors into each sub-map but MainMap, without duplicates.
    std::map<MapType, std::vector<Ref<TPDoor>>> lockDoorDic;

    MapType nowMap() const { return NowMap; }
    /// Switches the active sub-map. The main map is never deactivated by a switch.
    void nowMap(MapType m);

    /// Unlocks `map` and shows its doors as open.
    void LockOnTeleport(MapType map);
    /// Shows the hidden map's door for good.
    void ShowHideMapDoor();
    /// Starts the door's registration on this level.
    void TryToAddTeleportDoor(TPDoor* door);
    /// Registers one sub-map; a kind already registered is refused with "使用了同地图标签".
    void SaveMap(MapType type, GameObject* obj);

    Routine LevelInit() override;
    void Start() override;
    void Update() override;

private:
    Routine AddTeleportDoor(Ref<TPDoor> door);
};

} // namespace pea
