/*
 * Builds the hub's tables from mapList once the base initialisation is done, then switches
 * sub-maps and opens doors by MapType. Doors may ask to register before the tables exist: each
 * gets a routine that waits for its target map to appear. Lock state and door lists are kept
 * apart, so a map can be unlocked before or after its doors arrive.
 */
#include "game/levels/PeaLevel.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/levels/Map.h"
#include "game/levels/TPDoor.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(PeaLevel) {
    t.Field("hideMapDoor", &PeaLevel::hideMapDoor);
    t.Field("mapList", &PeaLevel::mapList);
}

// Going from MainMap to StoneMap leaves both active; going on to LaserMap turns StoneMap off and
// LaserMap on. The old map goes off before the new one comes on, so switching to the current map
// leaves it active. An unregistered kind still becomes NowMap, but activates nothing.
void PeaLevel::nowMap(MapType m) {
    if (NowMap != MapType::MainMap) {
        auto it = mapDic.find(NowMap);
        if (it != mapDic.end() && it->second) it->second->SetActive(false);
    }
    NowMap = m;
    auto it = mapDic.find(m);
    if (it != mapDic.end() && it->second) it->second->SetActive(true);
}

void PeaLevel::LockOnTeleport(MapType map) {
    // Stored even when no door is known yet; AddTeleportDoor reads it for doors that register
    // later.
    mapLockedDic[map] = true;
    auto it = lockDoorDic.find(map);
    if (it == lockDoorDic.end()) return;
    for (const Ref<TPDoor>& door : it->second)
        if (door) door->LockSwtich(true);
}

void PeaLevel::ShowHideMapDoor() {
    if (hideMapDoor) hideMapDoor->SetActive(true);
}

void PeaLevel::TryToAddTeleportDoor(TPDoor* door) {
    if (door) StartCoroutine(AddTeleportDoor(door));
}

Routine PeaLevel::AddTeleportDoor(Ref<TPDoor> door) {
    // The routine runs on the level, so the level outlives it; the door may not.
    const MapType target = door->targetMap;
    while (mapDic.find(target) == mapDic.end()) co_await NextFrame();
    if (!door) co_return;
    GameObject* mapObj = mapDic[target].get();
    Map* map = mapObj ? mapObj->GetComponent<Map>() : nullptr;
    if (map) door->targetT = map->TPpoint;
    // A door to the main map gets its arrival point but no lock, as MainMap has no lock entry.
    if (target == MapType::MainMap) co_return;
    auto& doors = lockDoorDic[target];
    if (std::find(doors.begin(), doors.end(), door) == doors.end()) doors.push_back(door);
    // Uses find so that the lookup adds no entry; a map without one counts as locked.
    auto lock = mapLockedDic.find(target);
    door->LockSwtich(lock != mapLockedDic.end() && lock->second);
}

void PeaLevel::SaveMap(MapType type, GameObject* obj) {
    if (mapDic.count(type)) {
        Log::Error("使用了同地图标签");
        return;
    }
    mapDic[type] = obj;
}

Routine PeaLevel::LevelInit() {
    // The qualified name picks the base version; a plain call would start this override again.
    StartCoroutine(PeaLevelBase::LevelInit());
    while (!peaBaseInitComplete) co_await NextFrame();
    // From here until the BridgeMap entry is set there is no wait, so a waiting door routine
    // cannot see half-built tables.
    mapDic.clear();
    for (const Ref<Map>& map : mapList)
        if (map) SaveMap(map->thisType, map->gameObject());
    NowMap = MapType::MainMap;
    nowMap(MapType::MainMap);
    mapLockedDic.clear();
    for (auto& [type, obj] : mapDic) {
        if (type == MapType::MainMap) continue;
        if (obj) obj->SetActive(false);
        mapLockedDic[type] = false;
    }
    // The one sub-map that starts open; the loop above has just locked the others.
    mapLockedDic[MapType::BridgeMap] = true;
    co_await NextFrame();
    if (hideMapDoor) hideMapDoor->SetActive(false);
}

void PeaLevel::Start() { StartCoroutine(LevelInit()); }

void PeaLevel::Update() { CountDownUpdate(); }

} // namespace pea
