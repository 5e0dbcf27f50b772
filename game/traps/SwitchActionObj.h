#pragma once
// SwitchActionObj: what a floor switch drives. A plain SwitchActionObj forwards
// by `thisType` to the concrete component on the same object; the concrete
// kinds override SwitchOn (and the bean road's also SwitchInit).
#include "engine/core/Component.h"
#include "engine/core/Enum.h"

namespace pea {

enum class SwitchActionObjType {
    悬浮泡泡 = 0,
    豆子搅拌机,
    豆子制造机,
    豆子追赶道,
    追赶道移动交互,
    追赶道隐藏交互
};
PEA_ENUM(SwitchActionObjType, 悬浮泡泡, 豆子搅拌机, 豆子制造机, 豆子追赶道, 追赶道移动交互, 追赶道隐藏交互)

class SwitchActionObj : public Component {
    PEA_COMPONENT(SwitchActionObj, Component)

    SwitchActionObjType thisType = SwitchActionObjType::悬浮泡泡;

    virtual void SwitchOn();
    virtual void SwitchInit();

private:
    SwitchActionObj* Concrete(const TypeInfo& type);
};

} // namespace pea
