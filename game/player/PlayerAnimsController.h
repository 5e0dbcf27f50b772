#pragma once
// PlayerAnimsController: the hooks the player's take-off and landing clips call
// by name. Each state change lands one frame after the clip's event.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pea {

class Player;

class PlayerAnimsController : public Component {
    PEA_COMPONENT(PlayerAnimsController, Component)

    Ref<Player> thisPlayer;

    /// Take-off clip: the push (Jumping) one frame later.
    void JumpUp();
    /// Landing clip: FallFinish one frame later.
    void JumpFinish();
    /// Mid-air take-off clip: clears the animator's "infinityJump".
    void ResetInfinityJump();
};

} // namespace pea
