#pragma once
// NewMenuPanel: the start screen, with its start button and tap-to-fill bar.
#include "game/ui/PanelBase.h"

namespace pea {

class Button;
class ClickRewardPanel;

class NewMenuPanel : public PanelBase {
    PEA_COMPONENT(NewMenuPanel, PanelBase)

    Ref<Button> startBtn;
    Ref<ClickRewardPanel> reward;

    void Init() override;
    void Start() override;
    /// Esc or B closes the tap-to-fill bar.
    void Update() override;
};

} // namespace pea
