#pragma once
// LevelShortcut: a development way into a level (pea-party --level NAME). The
// game starts as always (start-up notice, start scene); as soon as the start
// screen or the main menu is open it goes on to the main menu and loads the
// level through the loading screen, exactly as the menu's level button would,
// then removes itself.
#include "engine/core/Component.h"
#include "game/core/SceneName.h"

namespace pea {

class LevelShortcut : public Component {
    PEA_COMPONENT(LevelShortcut, Component)

    SceneName level = SceneName::无;

    /// A survivor of scene changes carrying the shortcut to `level`.
    static LevelShortcut* Create(SceneName level);

    void Update() override;
};

} // namespace pea
