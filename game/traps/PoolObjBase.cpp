#include "game/traps/PoolObjBase.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"

namespace pea {

PEA_REGISTER(PoolObjBase) { t.Field("thisType", &PoolObjBase::thisType); }

std::map<PoolObjType, std::string>& PoolObjBase::ForwardTargets() {
    using enum PoolObjType;
    static std::map<PoolObjType, std::string> targets = {
        {气球爆炸冲击波, "KickImpact"},     {火箭爆炸冲击波, "KickImpact"}, {膨胀球爆炸冲击波, "KickImpact"},
        {透明泡泡爆炸冲击波, "KickImpact"}, {炮弹冲击波, "KickImpact"},     {炮弹, "Shell"},
        {爆炸特效, "ExploreEffect"},
    };
    return targets;
}

void PoolObjBase::InitObj() {
    auto it = ForwardTargets().find(thisType);
    if (it == ForwardTargets().end()) return;
    const TypeInfo* type = TypeRegistry::Get().Find(it->second);
    Component* found = type ? gameObject()->GetComponent(*type) : nullptr;
    auto* target = dynamic_cast<PoolObjBase*>(found);
    // A concrete kind that kept the base InitObj would find itself here; stop rather than loop.
    if (!target || target == this) {
        Log::Error("{}: {} has no {} to initialise", gameObject()->name(), EnumName(thisType), it->second);
        return;
    }
    target->InitObj();
}

} // namespace pea
