#include "game/levels/PeaLevelBase.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/core/ToolsManager.h"
#include "game/levels/LevelHud.h"
#include "game/localization/LocalizationManager.h"
#include "game/player/Player.h"
#include "game/ui/HintType.h"
#include "game/ui/PanelManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pea {

PEA_REGISTER(PeaLevelBase) {
    t.Field("rewardDoor", &PeaLevelBase::rewardDoor);
    t.Field("rewardMap", &PeaLevelBase::rewardMap);
    t.Field("FullScoreNum", &PeaLevelBase::FullScoreNum);
    t.Field("fullTimeNum", &PeaLevelBase::fullTimeNum);
    t.Field("rewardMapTPPoint", &PeaLevelBase::rewardMapTPPoint);
}

// With FullScoreNum 10, a score of 4 shows "4/10". The first 10 calls LevelClear and shows "10",
// and a later 11 shows "11" without clearing again. Negative values count as 0.
void PeaLevelBase::levelScore(int value) {
    if (value < 0) value = 0;
    LevelSocre = value;
    bool open;
    if (value < FullScoreNum) {
        open = !isClear;
    } else if (isClear) {
        open = false;
    } else {
        LevelClear();
        // Read again because LevelClear has just set isClear, which drops the total from the text.
        open = !isClear;
    }
    std::string text = std::to_string(LevelSocre);
    if (open) text += "/" + std::to_string(FullScoreNum);
    LevelHud::ScoreText(text);
}

// Updates only the target and its own label; the score text takes the new total at the next
// levelScore call.
void PeaLevelBase::fullScoreNum(int value) {
    FullScoreNum = value;
    LevelHud::FullScoreText(std::to_string(value));
}

void PeaLevelBase::ResetCountDown() {
    residueTimeIndex = fullTimeNum;
    startCountDown = true;
    shownCountDownSeconds = -1;
}

void PeaLevelBase::ShowRewardMapDoor() {
    if (rewardDoor) rewardDoor->SetActive(true);
    if (rewardMap) rewardMap->SetActive(true);
}

Routine PeaLevelBase::LevelInit() {
    StartCoroutine(LevelBase::LevelInit());
    while (!baseInitCompelete) co_await NextFrame();
    levelScore(0);
    auto hudOpen = [] {
        PanelManager* pm = PanelManager::instance.get();
        return pm && pm->nowOpenPanel == PanelType::ControllerPanel;
    };
    while (!hudOpen()) co_await NextFrame();
    LevelHud::TryToOpenHintPanel(HintType::开始引导);
    // There is no wait after this, so a routine waiting on the flag resumes with the reward door
    // and map already hidden.
    peaBaseInitComplete = true;
    if (rewardDoor) rewardDoor->SetActive(false);
    if (rewardMap) rewardMap->SetActive(false);
    if (AudioManager* audio = AudioManager::instance.get())
        audio->PlayVoiceByType(BGM_Type::场景背景音, thisSource.get(), true);
}

void PeaLevelBase::LevelClear() {
    // Stops the clock so that LevelOver cannot follow a cleared level.
    startCountDown = false;
    isClear = true;
    LevelHud::HideCountDown();
    LevelHud::TryToOpenHintPanel(HintType::通关提示);
}

void PeaLevelBase::CountDownUpdate() {
    if (!startCountDown || residueTimeIndex <= 0) return;
    residueTimeIndex -= Time::deltaTime();
    // The text shows whole seconds: built again (a few strings) only when they or the
    // label's language change, not every frame. The label is short (no allocation).
    int seconds = static_cast<int>(std::floor(std::max(residueTimeIndex, 0.f)));
    std::string label = LocalizationManager::CodeText("hud_countdown", "倒计时");
    if (seconds != shownCountDownSeconds || label != shownCountDownLabel) {
        shownCountDownSeconds = seconds;
        shownCountDownLabel = label;
        LevelHud::CountDownText(label + "  " + ToolsManager::TimeToStrTool(residueTimeIndex));
    }
    if (residueTimeIndex <= 0) LevelOver();
}

} // namespace pea
