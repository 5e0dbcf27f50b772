#pragma once
// What the levels and props show on the HUD and ask of the player, in one place:
// every call tolerates a HUD or a player that is not there (a level scene run on
// its own, or torn down mid-routine).
#include "game/ui/HintType.h"

#include <string>

namespace pea {

class Transform;

namespace LevelHud {
void ScoreText(const std::string& text);
void FullScoreText(const std::string& text);
void CountDownText(const std::string& text);
/// Hides the countdown label's object (a cleared level).
void HideCountDown();
/// Shows a first-time hint unless it has been shown in this level.
void TryToOpenHintPanel(HintType type);
/// The hint that a map is still locked.
void OpenLockHintPanel();
/// Puts the player at `target`, stopped and idle.
void TeleportPlayer(Transform* target);
void InfiJumpBuffOn(float seconds);
} // namespace LevelHud

} // namespace pea
