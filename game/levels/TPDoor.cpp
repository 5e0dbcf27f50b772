/*
 * Settles where a door leads, then sends the player through it. Start hands LoadPeaMapTarget to
 * the game manager as a coroutine, which waits for a current level and, for most hub doors, until
 * the hub lists the map, and then registers the door or fills targetT. OnTriggerEnter later marks
 * the map current, tests its lock and shows its hint before it plays the sound and teleports to
 * targetT.
 */
#include "game/levels/TPDoor.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/levels/LevelHud.h"
#include "game/levels/PeaLevel.h"
#include "game/player/Player.h"
#include "game/ui/HintType.h"

#include <optional>

namespace pea {

PEA_REGISTER(TPDoor) {
    t.Field("targetT", &TPDoor::targetT);
    t.Field("targetMap", &TPDoor::targetMap);
    t.Field("lockedMaterial", &TPDoor::lockedMaterial);
    t.Field("openMaterial", &TPDoor::openMaterial);
    t.Field("doorMesh", &TPDoor::doorMesh);
}

namespace {
// The hint shown when a door into each challenge map is used.
std::optional<HintType> MapHint(MapType map) {
    switch (map) {
    case MapType::StoneMap: return HintType::挖矿提示;
    case MapType::LaserMap: return HintType::水立方提示;
    case MapType::DodgeMap: return HintType::隐藏地图提示;
    case MapType::BridgeMap: return HintType::独木桥提示;
    case MapType::ImpactMap: return HintType::硬核闯关提示;
    default: return std::nullopt;
    }
}

// A type added here must belong to a PeaLevelBase level, because LoadPeaMapTarget reads the reward
// point through FindPeaBase() on the strength of this test.
bool IsCollectionLevel(const LevelBase& level) {
    return level.thisType == LevelType::PeaMap || level.thisType == LevelType::PeaMap2;
}
} // namespace

void TPDoor::LockSwtich(bool on) {
    if (!doorMesh) return;
    doorMesh->materials({on ? openMaterial : lockedMaterial});
}

void TPDoor::OnEnable() {
    if (targetMap == MapType::Test) gameObject()->SetActive(false);
}

void TPDoor::Start() {
    if (GameManager* gm = GameManager::instance.get()) gm->StartCoroutine(LoadPeaMapTarget());
}

Routine TPDoor::LoadPeaMapTarget() {
    // This runs on the game manager and outlives the door's level if that is
    // unloaded meanwhile: after every wait, the door and the level are reached
    // only through handles, and an empty one ends the routine.
    Ref<TPDoor> self(this);
    // Copied now because targetMap cannot be read once the door is gone, and the hub wait below
    // tests it every frame.
    const MapType target = targetMap;
    auto currentLevel = [] {
        return GameManager::instance ? GameManager::instance->nowLevel : Ref<LevelBase>();
    };
    while (!currentLevel()) co_await NextFrame();
    Ref<LevelBase> level = currentLevel();

    if (level->thisType == LevelType::PeaMap && target != MapType::RewardMap && target != MapType::Test) {
        Ref<PeaLevel> hub = level->FindPeaLevel();
        while (hub && !hub->mapDic.count(target)) co_await NextFrame();
        if (!hub || !self) co_return;
        hub->TryToAddTeleportDoor(self.get());
    }
    // Doors that skipped the hub branch have not been tested since the first wait, so both handles
    // are checked before use.
    if (!self || !level) co_return;
    // Runs after the hub has registered the door, so originalPointT has the last word for a
    // MainMap door.
    if (target == MapType::MainMap) self->targetT = level->originalPointT;
    if (IsCollectionLevel(*level) && target == MapType::RewardMap)
        self->targetT = level->FindPeaBase()->rewardMapTPPoint;
}

void TPDoor::OnTriggerEnter(Collider& other) {
    if (!other.GetComponent<Player>()) return;
    GameManager* gm = GameManager::instance.get();
    LevelBase* level = gm ? gm->nowLevel.get() : nullptr;
    if (level && level->thisType == LevelType::PeaMap) {
        PeaLevel* hub = level->FindPeaLevel();
        if (targetMap != MapType::RewardMap && targetMap != MapType::Test) {
            // The map becomes the current one even when it turns out locked.
            hub->nowMap(targetMap);
            if (targetMap != MapType::MainMap) {
                auto lock = hub->mapLockedDic.find(targetMap);
                // A stored false means locked and true means open, despite the dictionary's name;
                // a map without an entry counts as open. Returning here skips the map hint, the
                // sound and the teleport.
                if (lock != hub->mapLockedDic.end() && !lock->second) {
                    LevelHud::OpenLockHintPanel();
                    return;
                }
            }
            if (auto hint = MapHint(targetMap)) LevelHud::TryToOpenHintPanel(*hint);
        }
    }
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundByType(SE_Type::传送音效, false);
    LevelHud::TeleportPlayer(targetT.get());
}

} // namespace pea
