/*
 * Chooses a component type from thisType, finds that component on the same object and passes the
 * call to its virtual method. If the type has no entry or the component is absent, the call does
 * nothing.
 */
#include "game/traps/SwitchActionObj.h"

#include "engine/core/Field.h"
#include "game/traps/FixedMachine.h"
#include "game/traps/MakerMachine.h"
#include "game/traps/PeaRoad.h"
#include "game/traps/PeaRoadSwitchLink.h"
#include "game/traps/SusBubble.h"

namespace pea {

PEA_REGISTER(SwitchActionObj) {
    t.Field("thisType", &SwitchActionObj::thisType);
    t.Operation("SwitchOn", &SwitchActionObj::SwitchOn);
    t.Operation("SwitchInit", &SwitchActionObj::SwitchInit);
}

SwitchActionObj* SwitchActionObj::Concrete(const TypeInfo& type) {
    // A component that is not a SwitchActionObj also comes out as null here.
    auto* c = dynamic_cast<SwitchActionObj*>(gameObject()->GetComponent(type));
    // A concrete component that inherits the base method could find itself by this lookup, and
    // forwarding would then recurse without end.
    return c == this ? nullptr : c; // never forward to ourselves
}

void SwitchActionObj::SwitchOn() {
    using enum SwitchActionObjType;
    const TypeInfo* type = nullptr;
    switch (thisType) {
    case 悬浮泡泡: type = &SusBubble::StaticType(); break;
    case 豆子搅拌机: type = &FixedMachine::StaticType(); break;
    case 豆子制造机: type = &MakerMachine::StaticType(); break;
    case 豆子追赶道: type = &PeaRoad::StaticType(); break;
    case 追赶道移动交互:
    case 追赶道隐藏交互: type = &PeaRoadSwitchLink::StaticType(); break;
    }
    if (SwitchActionObj* c = type ? Concrete(*type) : nullptr) c->SwitchOn();
}

void SwitchActionObj::SwitchInit() {
    using enum SwitchActionObjType;
    const TypeInfo* type = nullptr;
    // The bubble and the two machines leave type null, so resetting them through here has no
    // effect.
    if (thisType == 豆子追赶道) type = &PeaRoad::StaticType();
    else if (thisType == 追赶道移动交互 || thisType == 追赶道隐藏交互)
        type = &PeaRoadSwitchLink::StaticType();
    if (SwitchActionObj* c = type ? Concrete(*type) : nullptr) c->SwitchInit();
}

} // namespace pea
