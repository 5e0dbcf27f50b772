#pragma once
// PanelBase: the base of every full-screen panel. A panel is shown by
// activating its object; its optional companion object outside the panel
// (`underModelUI`, a 3D backdrop for instance) follows its activation.
#include "engine/core/Component.h"
#include "game/ui/PanelType.h"

namespace pea {

class PanelBase : public Component {
    PEA_COMPONENT(PanelBase, Component)

    PanelType thisType = PanelType::无;
    Ref<GameObject> underModelUI;

    /// Prepares the panel's content and shows it; every panel calls this base version.
    virtual void Init();
    /// Hides the companion object, if any.
    void TryCloseUnderUI();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pea
