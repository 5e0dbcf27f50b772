#include "game/ui/ControlPrompt.h"

#include "engine/core/Controls.h"
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace pea {

PEA_REGISTER(ControlPrompt) { t.Field("actions", &ControlPrompt::actions); }

std::string ControlPrompt::Label() const {
    const KeyMap& keys = Engine::Current().controls.settings.keys;
    std::string out;
    for (const std::string& name : actions) {
        Action a;
        if (!KeyMap::ActionByName(name, a)) {
            Log::Error("ControlPrompt on \"{}\": no action \"{}\"", gameObject()->name(), name);
            continue;
        }
        if (!out.empty()) out += ' ';
        out += keys[a].empty() ? std::string("-") : KeyCap(keys[a].front());
    }
    return out;
}

void ControlPrompt::Show() {
    if (auto* text = GetComponent<Text>()) {
        std::string label = Label();
        if (text->text() != label) text->text(label);
    }
}

void ControlPrompt::OnEnable() { Show(); }
void ControlPrompt::Update() { Show(); }

} // namespace pea
