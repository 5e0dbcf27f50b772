/*
 * Start finds the manager and the label, and Apply then looks the key up again each frame, so a
 * change of `language` or `key` needs no notification.
 */
#include "game/localization/LocalizationText.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"

namespace pea {

PEA_REGISTER(LocalizationText) { t.Field("key", &LocalizationText::key); }

void LocalizationText::Start() {
    m_manager = &LocalizationManager::GetInstance();
    m_label = GetComponent<Text>();
    // The missing label is logged once here; Apply then returns early on each frame.
    if (!m_label) Log::Error("LocalizationText on \"{}\": no text label to localize", gameObject()->name());
    Apply();
}

void LocalizationText::Update() { Apply(); }

void LocalizationText::Apply() {
    if (!m_label) return;
    // A key the table lacks shows nothing rather than the key itself.
    static const std::string none;
    const std::string* value = m_manager->GetValue(key);
    const std::string& wanted = value ? *value : none;
    // Compared first so that an unchanged label is not written every frame.
    if (m_label->text() != wanted) m_label->text(wanted);
}

} // namespace pea
