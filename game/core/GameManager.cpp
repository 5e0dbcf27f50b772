/*
 * Holds the state that outlasts a level and passes each change on to whoever shows or uses it. The
 * setters store a value, save it, then update the panels that exist, so they also work with no UI
 * present. Level loading is handed to the loading panel and video requests to the host bridge;
 * RemoveLevel works from nowMapSceneName, which other code has to set.
 */
#include "game/core/GameManager.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Singleton.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/LevelBase.h"
#include "game/core/PrefKeys.h"
#include "game/host/Constant.h"
#include "game/player/Player.h"
#include "game/ui/PanelManager.h"
#include "game/ui/Panels.h"

#include <string>

namespace pea {

PEA_REGISTER(GameManager) { t.Field("menuLights", &GameManager::menuLights); }

// The first manager keeps the instance, and a later one logs and stops here. If the instance
// already pointed to this object, it is not marked to survive scene changes again.
void GameManager::Awake() {
    bool claimedBefore = instance.get() == this;
    if (!ClaimInstance(instance, this, ClaimRule::KeepFirst)) {
        Log::Error("双重控制器");
        return;
    }
    if (!claimedBefore) DontDestroyOnLoad(gameObject());
}

void GameManager::Start() {
    // Loading goes through the setters, so labels, buttons and music match the saved values from
    // the start. Missing keys give 0 coins and both switches on.
    coinNum(PlayerPrefs::GetInt(PrefKeys::coinNum, 0));
    voiceSwtich(PlayerPrefs::GetInt(PrefKeys::voiceSwtich, 1) == 1);
    soundSwtich(PlayerPrefs::GetInt(PrefKeys::soundSwtich, 1) == 1);
}

void GameManager::coinNum(int value) {
    CoinNum = value;
    // Saved before the panel lookup, so the balance is kept even when there is no panel manager.
    PlayerPrefs::SetInt(PrefKeys::coinNum, value);
    PanelManager* pm = PanelManager::instance.get();
    if (!pm) return;
    std::string text = std::to_string(value);
    // The labels are rewritten even while their panels are hidden.
    if (pm->mainMenuPanel && pm->mainMenuPanel->coinText) pm->mainMenuPanel->coinText->text(text);
    if (pm->gameOverPanel && pm->gameOverPanel->coinText) pm->gameOverPanel->coinText->text(text);
    if (pm->gameClearPanel && pm->gameClearPanel->coinText) pm->gameClearPanel->coinText->text(text);
}

// Both settings dialogs: the main menu's and the HUD's.
template <class F> static void ForEachSettingPanel(F&& f) {
    // Either dialog may be missing; the other is still updated.
    PanelManager* pm = PanelManager::instance.get();
    if (!pm) return;
    if (pm->mainMenuPanel && pm->mainMenuPanel->settingPanel) f(*pm->mainMenuPanel->settingPanel);
    if (pm->controllerPanel && pm->controllerPanel->settingPanel) f(*pm->controllerPanel->settingPanel);
}

void GameManager::voiceSwtich(bool on) {
    VoiceSwtich = on;
    PlayerPrefs::SetInt(PrefKeys::voiceSwtich, on ? 1 : 0);
    ForEachSettingPanel([on](SettingPanel& p) { p.UpdateVoiceBtn(on); });
    if (AudioManager::instance) AudioManager::instance->AllVoiceSourceSwtich(on);
}

// Unlike the voice switch, this does not call the audio manager; only the flag, the preference and
// the buttons change.
void GameManager::soundSwtich(bool on) {
    SoundSwtich = on;
    PlayerPrefs::SetInt(PrefKeys::soundSwtich, on ? 1 : 0);
    ForEachSettingPanel([on](SettingPanel& p) { p.UpdateSoundBtn(on); });
}

void GameManager::LoadLevel(SceneName levelName) {
    PanelManager* pm = PanelManager::instance.get();
    if (!pm) {
        Log::Error("LoadLevel({}): no panel manager to show the loading screen", EnumName(levelName));
        return;
    }
    pm->OpenPanel(PanelType::LoadingPanel);
    if (!pm->loadingPanel) {
        Log::Error("LoadLevel({}): the panel manager has no loading panel", EnumName(levelName));
        return;
    }
    // The panel does the loading; nowMapSceneName is not changed here.
    pm->loadingPanel->LoadLevel(levelName);
}

void GameManager::RemoveLevel() {
    // Makes a second call harmless. Whoever needs the scene name must read it before calling.
    if (nowMapSceneName == SceneName::无) return;
    SceneManager::UnloadSceneAsync(SceneAssetName(nowMapSceneName));
    nowMapSceneName = SceneName::无;
}

void GameManager::LightSwtich(bool on) {
    for (auto& light : menuLights)
        if (light) light->gameObject()->SetActive(on);
}

// Without a host the action is dropped and never runs, so no reward is given.
void GameManager::OpenVideo(std::function<void()> action) {
    if (!Constant::instance) {
        Log::Error("OpenVideo: no host bridge");
        return;
    }
    Constant::instance->openVideo(std::move(action));
}

void GameManager::ChangeState(int Index) {
    if (Constant::instance) Constant::instance->changeState(Index);
}

} // namespace pea
