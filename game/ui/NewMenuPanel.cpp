/*
 * Runs the start screen: Init shows it with the reward bar closed, Start greets with a click and
 * wires the way to the main menu, and Update lets Back close the bar while it is open.
 */
#include "game/ui/NewMenuPanel.h"

#include "engine/core/Field.h"
#include "engine/ui/Button.h"
#include "game/ui/ClickRewardPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/UiButtons.h"

namespace pea {

PEA_REGISTER(NewMenuPanel) {
    t.Field("startBtn", &NewMenuPanel::startBtn);
    t.Field("reward", &NewMenuPanel::reward);
}

void NewMenuPanel::Init() {
    PanelBase::Init();
    if (reward) reward->ClosePanel();
}

void NewMenuPanel::Start() {
    PlayClickSound();
    // The start button itself is silent: the screen greeted with a click already.
    if (startBtn)
        startBtn->onClick.AddListener([] {
            if (PanelManager::instance) PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
        });
}

void NewMenuPanel::Update() {
    if (reward && reward->gameObject()->activeSelf() && ActionPressed(Action::Back)) reward->ClosePanel();
}

} // namespace pea
