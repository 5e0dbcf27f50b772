#include "game/player/PlayerAnimsController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Field.h"
#include "game/player/Player.h"

namespace pea {

PEA_REGISTER(PlayerAnimsController) {
    t.Field("thisPlayer", &PlayerAnimsController::thisPlayer);
    t.Operation("JumpUp", &PlayerAnimsController::JumpUp);
    t.Operation("JumpFinish", &PlayerAnimsController::JumpFinish);
    t.Operation("ResetInfinityJump", &PlayerAnimsController::ResetInfinityJump);
}

namespace {
// Clip events fire while animators advance, late in the frame; the state change
// waits for the next frame, whatever the player is doing by then.
Routine ChangeNextFrame(Ref<Player> player, PlayerState state) {
    co_await NextFrame();
    if (player) player->ChangeState(state);
}
} // namespace

void PlayerAnimsController::JumpUp() { StartCoroutine(ChangeNextFrame(thisPlayer, PlayerState::Jumping)); }

void PlayerAnimsController::JumpFinish() {
    StartCoroutine(ChangeNextFrame(thisPlayer, PlayerState::FallFinish));
}

void PlayerAnimsController::ResetInfinityJump() {
    if (thisPlayer && thisPlayer->animController) thisPlayer->animController->SetBool("infinityJump", false);
}

} // namespace pea
