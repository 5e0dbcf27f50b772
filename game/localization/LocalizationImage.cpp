#include "game/localization/LocalizationImage.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "game/localization/LocalizationManager.h"

namespace pea {

// `key` is what the component last applied, so it is left out: a scene has nothing to say about it.
PEA_REGISTER(LocalizationImage) {
    t.Field("zh", &LocalizationImage::zh);
    t.Field("en", &LocalizationImage::en);
}

void LocalizationImage::Start() {
    m_manager = &LocalizationManager::GetInstance();
    m_image = GetComponent<Image>();
    if (!m_image) Log::Error("LocalizationImage on \"{}\": no image to localize", gameObject()->name());
    Apply();
}

void LocalizationImage::Update() {
    if (key != m_manager->language) Apply();
}

void LocalizationImage::Apply() {
    key = m_manager->language;
    if (!m_image) return;
    if (key == LocalizationManager::chinese) m_image->sprite = zh;
    else if (key == LocalizationManager::english) m_image->sprite = en;
}

} // namespace pea
