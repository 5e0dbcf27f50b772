/*
 * Lets a plain base component start the concrete one beside it: InitObj maps thisType to a type,
 * looks that up on the same object and calls its override.
 */
#include "game/traps/PoolObjBase.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "game/traps/ExploreEffect.h"
#include "game/traps/KickImpact.h"
#include "game/traps/Shell.h"

namespace pea {

PEA_REGISTER(PoolObjBase) { t.Field("thisType", &PoolObjBase::thisType); }

const TypeInfo* PoolObjBase::ForwardType(PoolObjType kind) {
    using enum PoolObjType;
    switch (kind) {
    case 气球爆炸冲击波:
    case 火箭爆炸冲击波:
    case 膨胀球爆炸冲击波:
    case 透明泡泡爆炸冲击波:
    case 炮弹冲击波: return &KickImpact::StaticType();
    case 炮弹: return &Shell::StaticType();
    case 爆炸特效: return &ExploreEffect::StaticType();
    default: return nullptr;
    }
}

void PoolObjBase::InitObj() {
    const TypeInfo* type = ForwardType(thisType);
    if (!type) return;
    auto* target = dynamic_cast<PoolObjBase*>(gameObject()->GetComponent(*type));
    // The self check prevents endless recursion if the lookup returns this very component, which
    // would then call itself again.
    if (!target || target == this) {
        Log::Error("{}: {} has no {} to initialise", gameObject()->name(), EnumName(thisType), type->name);
        return;
    }
    target->InitObj();
}

} // namespace pea
