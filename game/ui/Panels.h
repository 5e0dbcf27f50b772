#pragma once
// Every panel and dialog, for code that reaches into several of them (the game
// manager's coin labels and switch buttons, the level's hint calls, tests).
#include "game/ui/ClickRewardPanel.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/DeathHintPanel.h"
#include "game/ui/GameClearPanel.h"
#include "game/ui/GameHintPanel.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/LoadingShowAnim.h"
#include "game/ui/MainMenuPanel.h"
#include "game/ui/NewMenuPanel.h"
#include "game/ui/PanelBase.h"
#include "game/ui/SettingPanel.h"
