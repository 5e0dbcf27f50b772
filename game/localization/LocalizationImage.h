#pragma once
// LocalizationImage: shows the picture of the current language on the image on
// its object. Only "zh" and "en" have pictures; any other language leaves the
// image as it was.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace pea {

class Image;
class LocalizationManager;
class Sprite;

class LocalizationImage : public Component {
    PEA_COMPONENT(LocalizationImage, Component)

    /// The language last applied (despite the name, not a table key).
    std::string key;
    /// The pictures for Chinese and for English.
    std::shared_ptr<Sprite> zh;
    std::shared_ptr<Sprite> en;

    void Start() override;
    void Update() override;

private:
    void Apply();
    Ref<Image> m_image;
    // The engine's manager outlives every component of that engine.
    LocalizationManager* m_manager = nullptr;
};

} // namespace pea
