/*
 * Swaps one level scene for another behind the loading screen. LoadLevel rejects the empty name
 * and starts a coroutine, which loads, waits, activates the scene, records its name and opens the
 * HUD. That recorded name tells the next load which scene to unload.
 */
#include "game/ui/LoadingPanel.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/levels/PeaLevel.h"
#include "game/levels/PeaLevel2.h"
#include "game/ui/LoadingShowAnim.h"
#include "game/ui/PanelManager.h"

namespace pea {

PEA_REGISTER(LoadingPanel) {
    t.Field("anim", &LoadingPanel::anim);
    t.Field("exWaitTime", &LoadingPanel::exWaitTime);
}

void LoadingPanel::Init() {
    PanelBase::Init();
    if (anim) anim->AnimReStart();
}

void LoadingPanel::LoadLevel(SceneName sceneName) {
    if (sceneName == SceneName::无) {
        Log::Error("类型错误");
        return;
    }
    StartCoroutine(LoadRoutine(sceneName));
}

Routine LoadingPanel::LoadRoutine(SceneName sceneName) {
    waitLoad = SceneManager::LoadSceneAsync(SceneAssetName(sceneName), LoadSceneMode::Additive);
    GameManager* gm = GameManager::instance.get();
    // On the first load no level is recorded yet, so there is nothing to unload.
    if (gm && gm->nowMapSceneName != SceneName::无)
        SceneManager::UnloadSceneAsync(SceneAssetName(gm->nowMapSceneName));
    if (!waitLoad) co_return;
    waitLoad->allowSceneActivation(false);
    float start = Time::time();
    // Activation is held back, so 0.9 counts as ready here instead of 1.
    while (waitLoad->progress() < 0.9f) {
        if (waitLoad->isDone()) co_return; // the load failed and said why
        co_await NextFrame();
    }
    // The time is read before each wait and tested after it, so the level is held
    // one frame past the moment 2 s have gone by.
    float elapsed = Time::time() - start;
    // Loading time counts towards the 2 s: a 0.5 s load waits about 1.5 s more, and a 3 s load
    // skips this loop.
    while (elapsed < 2.0f) {
        elapsed = Time::time() - start;
        co_await NextFrame();
    }
    waitLoad->allowSceneActivation(true);
    if (GameManager::instance) GameManager::instance->nowMapSceneName = sceneName;
    co_await Seconds(exWaitTime);
    if (PanelManager::instance) PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
    gm = GameManager::instance.get();
    // The countdown is reset last, after all the waits, so the loading time is not taken from the
    // player.
    if (gm && gm->nowLevel &&
        (gm->nowLevel->thisType == LevelType::PeaMap || gm->nowLevel->thisType == LevelType::PeaMap2))
        gm->nowLevel->FindPeaBase()->ResetCountDown();
}

} // namespace pea
