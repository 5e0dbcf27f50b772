#pragma once
// The collection levels' common base: gather beans up to the full score before
// the countdown ends. The score goes through its property so every write
// updates the HUD and clears the level exactly once at the full score.
#include "game/core/LevelBase.h"

namespace pea {

class GameObject;
class Player;

class PeaLevelBase : public LevelBase {
    PEA_COMPONENT(PeaLevelBase, LevelBase)

    /// Set when this class's initialisation routine has finished; the hub waits for it.
    bool peaBaseInitComplete = false;
    /// The reward map's door and the map itself: hidden at start, shown after the clear hint.
    Ref<GameObject> rewardDoor;
    Ref<GameObject> rewardMap;
    /// Backing store of levelScore; never negative.
    int LevelSocre = 0;
    /// Backing store of fullScoreNum (scene data).
    int FullScoreNum = 0;
    Ref<Player> nowPlayer;
    /// Seconds of the countdown at the start of a run (scene data).
    float fullTimeNum = 0;
    /// Seconds left; counts down on scaled time while startCountDown is set.
    float residueTimeIndex = 0;
    bool startCountDown = false;
    /// What the countdown text shows (-1: nothing yet): it is rewritten only when its whole
    /// seconds or its label (the language) change.
    int shownCountDownSeconds = -1;
    std::string shownCountDownLabel;
    /// Where the player arrives in the reward map.
    Ref<Transform> rewardMapTPPoint;

    int levelScore() const { return LevelSocre; }
    /// Clamps at 0, clears the level on reaching the full score (once) and rewrites the score text.
    void levelScore(int value);
    int fullScoreNum() const { return FullScoreNum; }
    /// Stores the full score and rewrites its HUD text; clears nothing.
    void fullScoreNum(int value);

    /// Starts the countdown from its full time; the loading screen calls it once the HUD is open.
    void ResetCountDown();
    /// Shows the reward map and its door (the clear hint's confirm button).
    void ShowRewardMapDoor();

    Routine LevelInit() override;
    /// Stops the countdown, hides its text and asks for the clear hint; the level stays loaded.
    void LevelClear() override;
    /// One frame of the countdown; the concrete levels call it from Update.
    virtual void CountDownUpdate();
};

} // namespace pea
