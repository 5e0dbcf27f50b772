#include "game/ui/LoadingShowAnim.h"

#include "engine/anim/Animation.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace pea {

PEA_REGISTER(LoadingShowAnim) {
    t.Field("mainShowImg", &LoadingShowAnim::mainShowImg);
    t.Field("thisAnim", &LoadingShowAnim::thisAnim);
    t.Field("showSprites", &LoadingShowAnim::showSprites);
    t.Operation("ChangeMainSprite", &LoadingShowAnim::ChangeMainSprite);
}

void LoadingShowAnim::AnimReStart() {
    if (thisAnim) thisAnim->Play();
    // The second picture, so the screen changes at once even before the clip's first event.
    ChangeMainSprite(1);
}

void LoadingShowAnim::ChangeMainSprite(int index) {
    if (index < 0 || index >= static_cast<int>(showSprites.size())) {
        Log::Error("引用错误");
        return;
    }
    if (mainShowImg) mainShowImg->sprite = showSprites[index];
}

} // namespace pea
