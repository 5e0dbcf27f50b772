/*
 * Ties a panel's companion object to its activation: Init activates the panel, and the enable and
 * disable hooks show or hide the companion.
 */
#include "game/ui/PanelBase.h"

#include "engine/core/Field.h"

namespace pea {

PEA_REGISTER(PanelBase) {
    t.Field("thisType", &PanelBase::thisType);
    t.Field("underModelUI", &PanelBase::underModelUI);
}

void PanelBase::Init() { gameObject()->SetActive(true); }

void PanelBase::TryCloseUnderUI() {
    if (underModelUI) underModelUI->SetActive(false);
}

void PanelBase::OnEnable() {
    if (underModelUI) underModelUI->SetActive(true);
}

void PanelBase::OnDisable() { TryCloseUnderUI(); }

} // namespace pea
