#pragma once
// StartScreenAdvance: on the start screen's object. The first time the start
// screen is shown it moves on to the main menu by itself after `seconds`, the
// way its start button does, unless the player has opened the tap-to-fill bar
// meanwhile (then the screen waits for the button). A later return to the start
// screen from the main menu always waits: the player chose to be there.
#include "engine/core/Component.h"

namespace pea {

class StartScreenAdvance : public Component {
    PEA_COMPONENT(StartScreenAdvance, Component)

    /// Real seconds (the game may be paused) the first start screen stays.
    float seconds = 3;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float m_shown = 0;
    bool m_done = false;
};

} // namespace pea
