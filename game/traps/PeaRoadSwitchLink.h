#pragma once
// PeaRoadSwitchLink: opens one segment of the bean road when its switch is
// pressed, by sliding a road piece into place (moving link) or by hiding a
// barrier (hiding link), and closes it again when reset.
#include "engine/core/Math.h"
#include "game/traps/SwitchActionObj.h"

namespace pea {

class PeaRoad;

class PeaRoadSwitchLink : public SwitchActionObj {
    PEA_COMPONENT(PeaRoadSwitchLink, SwitchActionObj)

    /// The road segment this link opens.
    int linkNumber = 0;
    /// Set by the road when it starts.
    Ref<PeaRoad> road;
    /// Where a moving link slides to.
    Vector3 moveTarget{0};
    float moveTime = 0.1f;

    void SwitchOn() override;
    void SwitchInit() override;
    void Awake() override;

private:
    bool Moving() const { return thisType == SwitchActionObjType::追赶道移动交互; }
    /// A moving link waits one own length short of its target along Z.
    void PlaceShort();
};

} // namespace pea
