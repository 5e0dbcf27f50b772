#pragma once
// LoadingShowAnim: the small animation of the loading screen. Its clip's events
// call ChangeMainSprite to swap the picture of the main image.
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace pea {

class Animation;
class Image;
class Sprite;

class LoadingShowAnim : public Component {
    PEA_COMPONENT(LoadingShowAnim, Component)

    Ref<Image> mainShowImg;
    Ref<Animation> thisAnim;
    /// At least two pictures.
    std::vector<std::shared_ptr<Sprite>> showSprites;

    /// Plays the clip from its start and shows the second picture.
    void AnimReStart();
    /// Shows picture `index`; an index outside the list logs "引用错误".
    void ChangeMainSprite(int index);
};

} // namespace pea
