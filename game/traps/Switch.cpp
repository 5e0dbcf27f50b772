/*
 * Moves through up, sinking, down and rising, told apart by switchState and inAnim. The linked
 * object is switched on when the sink ends but reset when the rise begins.
 */
#include "game/traps/Switch.h"

#include "engine/anim/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/traps/PlayerTouches.h"
#include "game/traps/SwitchActionObj.h"

namespace pea {

PEA_REGISTER(Switch) {
    t.Field("linkObj", &Switch::linkObj);
    t.Field("animDownY", &Switch::animDownY);
    t.Operation("InitSwtich", &Switch::InitSwtich);
}

void Switch::Awake() {
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->loop = false;
    source->playOnEnable = false;
    thisSource = source;
}

void Switch::OnTriggerStay(Collider& other) {
    if (!switchState && PlayerTouches::PlayerOf(other)) Press();
}

void Switch::Press() {
    // Stay events keep arriving during the sink; without inAnim each would start another one from
    // a partly sunk height.
    if (switchState || inAnim) return;
    inAnim = true;
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::开关按下音效, thisSource.get(), false);
    Tween::LocalMoveY(transform(), transform()->localPosition().y - animDownY, 0.1f)
        .OnComplete([self = Ref<Switch>(this)] {
            if (!self) return;
            // Runs before switchState is set, so an InitSwtich called from inside SwitchOn returns
            // at once.
            if (self->linkObj) self->linkObj->SwitchOn();
            self->switchState = true;
            self->inAnim = false;
        })
        .SetLink(this);
}

void Switch::InitSwtich() {
    if (!switchState) return;
    if (linkObj) linkObj->SwitchInit();
    // switchState stays true until the rise ends, which keeps a player still standing here from
    // pressing halfway; the next stay event after that presses again.
    inAnim = true;
    Tween::LocalMoveY(transform(), transform()->localPosition().y + animDownY, 0.1f)
        .OnComplete([self = Ref<Switch>(this)] {
            if (!self) return;
            self->switchState = false;
            self->inAnim = false;
        })
        .SetLink(this);
}

} // namespace pea
