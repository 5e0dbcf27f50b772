#pragma once
// MoveFloorCheck: the trigger volume over a moving platform's top. A player
// standing in it rides the platform; leaving it (with the last of its
// colliders) gets it off.
#include "engine/core/Component.h"
#include "game/traps/PlayerTouches.h"

namespace pea {

class AutoMoveFloor;

class MoveFloorCheck : public Component {
    PEA_COMPONENT(MoveFloorCheck, Component)

    Ref<AutoMoveFloor> floor;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    PlayerTouches m_inside;
};

} // namespace pea
