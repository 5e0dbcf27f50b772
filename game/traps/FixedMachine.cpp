/*
 * Hides the beans and flattens both liquids in Awake, then plays the mixing as a coroutine when
 * SwitchOn is called. Run keeps the order: animation, a short pause, liquid and sound, a frame
 * later the beans and the two fill tweens, and last the animation's stop. The scene references are
 * optional, and one left unset skips its own step.
 */
#include "game/traps/FixedMachine.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/props/Pea.h"

namespace pea {

PEA_REGISTER(FixedMachine) {
    t.Field("mainMachineLiquid", &FixedMachine::mainMachineLiquid);
    t.Field("cupLiquid", &FixedMachine::cupLiquid);
    t.Field("fakePeas", &FixedMachine::fakePeas);
    t.Field("mainMachineFullY", &FixedMachine::mainMachineFullY);
    t.Field("cupFullY", &FixedMachine::cupFullY);
    t.Field("animTime", &FixedMachine::animTime);
    t.Field("fixedAnim", &FixedMachine::fixedAnim);
    t.Field("fixedAnimAliveTime", &FixedMachine::fixedAnimAliveTime);
}

// A Y scale of 0.001 looks empty without the degenerate transform that zero would give. X and Z
// are kept, since the fill changes Y alone.
static void Flatten(GameObject* go) {
    if (!go) return;
    Vector3 s = go->transform()->localScale();
    go->transform()->localScale(Vector3(s.x, 0.001f, s.z));
}

void FixedMachine::Awake() {
    for (auto& p : fakePeas)
        if (p) {
            p->gameObject()->SetActive(false);
            // The component is switched off along with its object, so Run has to turn both back
            // on.
            p->enabled(false);
        }
    Flatten(cupLiquid.get());
    if (mainMachineLiquid) mainMachineLiquid->SetActive(false);
    Flatten(mainMachineLiquid.get());
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->playOnEnable = false;
    source->loop = false;
    thisSource = source;
}

void FixedMachine::SwitchOn() { StartCoroutine(Run()); }

Routine FixedMachine::Run() {
    if (fixedAnim) fixedAnim->Play();
    co_await Seconds(0.2f);
    if (mainMachineLiquid) mainMachineLiquid->SetActive(true);
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::搅拌机音效, thisSource.get(), false);
    co_await NextFrame();
    for (auto& p : fakePeas)
        if (p) {
            p->gameObject()->SetActive(true);
            p->enabled(true);
        }
    // Both fills run side by side; on the first run they grow from the 0.001 left by Flatten.
    if (mainMachineLiquid)
        Tween::ScaleY(mainMachineLiquid->transform(), mainMachineFullY, animTime).SetLink(this);
    if (cupLiquid) Tween::ScaleY(cupLiquid->transform(), cupFullY, animTime).SetLink(this);
    // With an animTime of 1 and a fixedAnimAliveTime of 3, the animation stops 2 seconds after the
    // liquids are full.
    co_await Seconds(fixedAnimAliveTime);
    if (fixedAnim) fixedAnim->Stop();
}

} // namespace pea
