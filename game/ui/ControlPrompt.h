#pragma once
// ControlPrompt: a key cap drawn on screen that names the keys bound to its actions
// as they are now, a rebinding included ("W A S D", "Space"). The HUD's prompts and
// the settings dialog's list of controls use it, so what they show is the key map.
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace pea {

class Text;

class ControlPrompt : public Component {
    PEA_COMPONENT(ControlPrompt, Component)

    /// The actions whose first key is shown, by their key-map names ("move_up", "jump").
    std::vector<std::string> actions;

    /// The label for the keys bound now: each action's first key, spaced; "-" for none.
    std::string Label() const;

    void OnEnable() override;
    /// Follows a rebinding made while the cap is shown.
    void Update() override;

private:
    void Show();
};

} // namespace pea
