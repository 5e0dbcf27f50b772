#pragma once
// LocalizationText: keeps the text label on its object in the current language.
// It checks every frame, so a language change shows on the next frame and any
// other writer of the label is overruled.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace pea {

class LocalizationManager;
class Text;

class LocalizationText : public Component {
    PEA_COMPONENT(LocalizationText, Component)

    /// The label's key in the language table.
    std::string key = " ";

    void Start() override;
    void Update() override;

private:
    void Apply();
    Ref<Text> m_label;
    // The engine's manager outlives every component of that engine.
    LocalizationManager* m_manager = nullptr;
};

} // namespace pea
