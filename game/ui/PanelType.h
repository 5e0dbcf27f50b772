#pragma once
#include "engine/core/Enum.h"

namespace pea {

/// The full-screen panel kinds; `无` requests are ignored.
enum class PanelType {
    无 = 0,
    ControllerPanel = 1,
    MainMenuPanel = 2,
    LoadingPanel = 3,
    GameOverPanel = 4,
    GameClearPanel = 5,
    NewMenuPanel = 6
};
PEA_ENUM(PanelType, 无, ControllerPanel, MainMenuPanel, LoadingPanel, GameOverPanel, GameClearPanel,
         NewMenuPanel)

} // namespace pea
