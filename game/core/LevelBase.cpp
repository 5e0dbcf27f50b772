/*
 * Carries a level from registration to its result panel. Awake announces the level to the game
 * manager and adds the music source; LevelInit runs as a routine over several frames until the
 * player exists and can be placed. LevelClear and LevelOver share one ending: hand the scene name
 * to the result panel, unload the scene, open the panel. The Find methods turn the base into a
 * concrete level without ever returning null.
 */
#include "game/core/LevelBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/GameManager.h"
#include "game/levels/PeaLevel.h"
#include "game/levels/PeaLevel2.h"
#include "game/player/Player.h"
#include "game/race/RaceLevel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/Panels.h"

#include <algorithm>

namespace pea {

// LevelClear is virtual, so a call through its registered member pointer still runs a derived
// level's override.
PEA_REGISTER(LevelBase) {
    t.Field("thisType", &LevelBase::thisType);
    t.Field("originalPointT", &LevelBase::originalPointT);
    t.Field("lastRevivePoint", &LevelBase::lastRevivePoint);
    // Scene data ends a level by name: the race's finish line calls its clear step.
    t.Operation("LevelClear", &LevelBase::LevelClear);
    t.Operation("LevelOver", &LevelBase::LevelOver);
}

LevelBase::~LevelBase() = default;

void LevelBase::Awake() {
    if (GameManager* gm = GameManager::instance.get()) {
        gm->nowLevel = this;
        gm->LightSwtich(false);
    }
    // No clip is assigned here; the voice methods below do nothing until the source has one.
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->loop = true;
    source->playOnEnable = true;
    thisSource = source;
}

Routine LevelBase::LevelInit() {
    isClear = false;
    // Until another revive point is set, the player revives at the start.
    lastRevivePoint = originalPointT;
    // The player registers itself when it starts, which may come after the level.
    while (!GameManager::instance || !GameManager::instance->m_Player) co_await NextFrame();
    Player* player = GameManager::instance->m_Player.get();
    // Without a start point the player stays where it stands.
    if (originalPointT) {
        player->transform()->position(originalPointT->position());
        player->transform()->rotation(originalPointT->rotation());
    }
    PanelManager* pm = PanelManager::instance.get();
    if (pm && pm->controllerPanel && pm->controllerPanel->hintPanel)
        pm->controllerPanel->hintPanel->InitHintMark();
    // Set last, so a true flag means the player has been placed.
    baseInitCompelete = true;
}

void LevelBase::LevelClear() {
    isClear = true;
    GameManager* gm = GameManager::instance.get();
    PanelManager* pm = PanelManager::instance.get();
    // Read the scene name before RemoveLevel forgets it: the retry button reloads it.
    if (pm && pm->gameClearPanel && gm) pm->gameClearPanel->lastLevelName = gm->nowMapSceneName;
    if (gm) gm->RemoveLevel();
    if (pm) pm->OpenPanel(PanelType::GameClearPanel);
}

// Keeps the same order as LevelClear, since RemoveLevel resets the name to 无. isClear is left as
// it was.
void LevelBase::LevelOver() {
    GameManager* gm = GameManager::instance.get();
    PanelManager* pm = PanelManager::instance.get();
    if (pm && pm->gameOverPanel && gm) pm->gameOverPanel->lastLevelName = gm->nowMapSceneName;
    if (gm) gm->RemoveLevel();
    if (pm) pm->OpenPanel(PanelType::GameOverPanel);
}

// Both the level's type and the component lookup must succeed. Otherwise the slot owns the
// placeholder, and assigning a new one destroys the last, so callers must not keep the pointer.
// Each kind has its own slot, so a failed conversion to one kind leaves the others' placeholders
// alive.
template <class T>
T* LevelBase::Convert(std::initializer_list<LevelType> accepted, std::unique_ptr<Component>& slot) {
    if (std::find(accepted.begin(), accepted.end(), thisType) != accepted.end())
        if (T* level = GetComponent<T>()) return level;
    Log::Error("类型错误");
    slot = std::make_unique<T>();
    return static_cast<T*>(slot.get());
}

PeaLevelBase* LevelBase::FindPeaBase() {
    return Convert<PeaLevelBase>({LevelType::PeaMap, LevelType::PeaMap2}, m_placeholderPeaBase);
}
PeaLevel* LevelBase::FindPeaLevel() { return Convert<PeaLevel>({LevelType::PeaMap}, m_placeholderPeaLevel); }
PeaLevel2* LevelBase::FindPeaLevel2() {
    return Convert<PeaLevel2>({LevelType::PeaMap2}, m_placeholderPeaLevel2);
}
RaceLevel* LevelBase::FindRaceLevel() { return Convert<RaceLevel>({LevelType::RaceMap}, m_placeholderRace); }

void LevelBase::StopLevelVoice() {
    if (thisSource && thisSource->clip) thisSource->enabled(false);
}

void LevelBase::ReStartLevelVoice() {
    if (thisSource && thisSource->clip) thisSource->enabled(true);
}

} // namespace pea
