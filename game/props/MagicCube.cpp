/*
 * Opens a sub-map when the cube is taken: LockOnTargetMap tells the hub level, shows the hint that
 * belongs to targetMap and destroys the cube.
 */
#include "game/props/MagicCube.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/levels/LevelHud.h"
#include "game/levels/PeaLevel.h"
#include "game/ui/HintType.h"

namespace pea {

PEA_REGISTER(MagicCube) { t.Field("targetMap", &MagicCube::targetMap); }

void MagicCube::LockOnTargetMap() {
    GameManager* gm = GameManager::instance.get();
    PeaLevel* hub = gm && gm->nowLevel ? gm->nowLevel->FindPeaLevel() : nullptr;
    // Without a game manager or current level hub is null; the hint is still requested and the
    // cube is still used up.
    if (hub) hub->LockOnTeleport(targetMap);
    switch (targetMap) {
    case MapType::StoneMap: LevelHud::TryToOpenHintPanel(HintType::解锁挖矿); break;
    case MapType::LaserMap: LevelHud::TryToOpenHintPanel(HintType::解锁水立方); break;
    case MapType::DodgeMap:
        LevelHud::TryToOpenHintPanel(HintType::解锁隐藏地图);
        if (hub) hub->ShowHideMapDoor();
        break;
    case MapType::ImpactMap: LevelHud::TryToOpenHintPanel(HintType::解锁硬核闯关); break;
    default: break;
    }
    Destroy(gameObject());
}

} // namespace pea
