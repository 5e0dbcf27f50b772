#pragma once
// GameManager: the one object that lives for the whole run. It keeps the coin
// balance and the two audio switches in the preference store, knows the player
// and the level now loaded, loads and unloads level scenes, switches the menu
// backdrop's lights and forwards video requests and state notices to the host.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/SceneName.h"

#include <functional>
#include <vector>

namespace pea {

class Light;
class LevelBase;
class Player;

class GameManager : public Component {
    PEA_COMPONENT(GameManager, Component)

    /// The live game manager; empty once its object is destroyed.
    static inline Ref<GameManager> instance;

    bool VoiceSwtich = false;
    bool SoundSwtich = false;
    Ref<Player> m_Player;
    Ref<LevelBase> nowLevel;
    SceneName nowMapSceneName = SceneName::无;
    int CoinNum = 0;
    /// The lights of the main menu's backdrop (scene data).
    std::vector<Ref<Light>> menuLights;

    int coinNum() const { return CoinNum; }
    /// Saves the balance and rewrites the three coin labels.
    void coinNum(int value);
    /// Background music.
    bool voiceSwtich() const { return VoiceSwtich; }
    void voiceSwtich(bool on);
    /// Sound effects.
    bool soundSwtich() const { return SoundSwtich; }
    void soundSwtich(bool on);

    /// Opens the loading screen and has it load `levelName`.
    void LoadLevel(SceneName levelName);
    /// Starts unloading the level scene and forgets its name at once.
    void RemoveLevel();
    /// Shows or hides the menu backdrop's lights.
    void LightSwtich(bool on);
    /// Asks the host for a rewarded video; `action` runs when the reward is earned.
    void OpenVideo(std::function<void()> action);
    /// Passes a state notice to the host.
    void ChangeState(int Index);

    void Awake() override;
    void Start() override;
};

} // namespace pea
