/*
 * Turns one touch into the effect of the prop's kind. TryToInterAction switches on thisType and
 * hands the work to the matching component on the same object. Used-up kinds destroy their object,
 * while the two respawning kinds hide it through Pea::RevivePea, whose wait clears isInvoke again.
 */
#include "game/props/ActionProp.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/levels/LevelHud.h"
#include "game/props/ExploreBalloon.h"
#include "game/props/MagicCube.h"
#include "game/props/Pea.h"
#include "game/props/SplitPea.h"

namespace pea {

PEA_REGISTER(ActionProp) { t.Field("thisType", &ActionProp::thisType); }

namespace {
void PlaySound(SE_Type type) {
    // Without an audio manager the touch is silent, but its effect still runs.
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundByType(type, false);
}

// The concrete component the kind needs; a scene that forgot it gets a log line, not a crash.
template <class T> T* Concrete(ActionProp& prop) {
    T* c = prop.GetComponent<T>();
    if (!c)
        Log::Error("prop '" + prop.gameObject()->name() + "' of kind " +
                   std::string(EnumName(prop.thisType)) + " has no " + T::StaticType().name + " component");
    return c;
}
} // namespace

void ActionProp::TryToInterAction() {
    if (isInvoke) return;
    // Set first: an effect may touch other props, and a second touch in this frame must not react.
    isInvoke = true;
    switch (thisType) {
    case PropType::Pea:
        PlaySound(SE_Type::吃豆音效);
        if (Pea* pea = Concrete<Pea>(*this)) pea->GetScore();
        // Outside the if, so a bean missing its Pea component still goes away.
        Destroy(gameObject());
        break;
    case PropType::StoneWall:
        PlaySound(SE_Type::挖矿音效);
        Destroy(gameObject());
        break;
    case PropType::LandMineTrap: Log::Error("废案类型"); break;
    case PropType::BalloonTrap:
        PlaySound(SE_Type::爆炸音效);
        if (ExploreBalloon* balloon = Concrete<ExploreBalloon>(*this)) balloon->Explore();
        Destroy(gameObject());
        break;
    case PropType::SplitPea:
        PlaySound(SE_Type::吃豆音效);
        if (SplitPea* split = Concrete<SplitPea>(*this)) split->Split();
        Destroy(gameObject());
        break;
    case PropType::MagicCube:
        if (MagicCube* cube = Concrete<MagicCube>(*this)) cube->LockOnTargetMap();
        Destroy(gameObject());
        break;
    case PropType::RevivePea:
        PlaySound(SE_Type::吃豆音效);
        // The object is kept: RevivePea deactivates it, then 0.5 s later reactivates it and clears
        // isInvoke, so it can be taken again.
        if (Pea* pea = Concrete<Pea>(*this)) {
            pea->GetScore();
            pea->RevivePea(0.5f);
        }
        break;
    case PropType::InfinityJumpPea:
        PlaySound(SE_Type::吃豆音效);
        // No score is added for this kind. The bean's 15 s wait equals the buff's, so it returns
        // about when the buff runs out.
        LevelHud::InfiJumpBuffOn(15.f);
        if (Pea* pea = Concrete<Pea>(*this)) pea->RevivePea(15.f);
        break;
    }
}

} // namespace pea
