#pragma once
// RewardNode: where the host's answers arrive. The host addresses its messages
// to this component's scene object by name, so the object survives every scene
// change. The Delete key erases the whole preference store (a development reset).
#include "engine/core/Component.h"

#include <string>

namespace pea {

class RewardNode : public Component {
    PEA_COMPONENT(RewardNode, Component)

    /// A rewarded video was watched: runs the bridge's held video action.
    void RewardSuccess();
    /// A purchase went through: runs the bridge's held purchase action.
    void buySuccess();
    /// Records product `sNum` as delivered, under the key "budan" + `sNum`.
    void budan(const std::string& sNum);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

} // namespace pea
