#pragma once
// PoolObjBase: the base of every pooled blast and effect object. The pool calls
// InitObj on every hand-out, after placing the object and before activating it.
#include "engine/core/Component.h"
#include "game/traps/PoolObjType.h"

namespace pea {

class PoolObjBase : public Component {
    PEA_COMPONENT(PoolObjBase, Component)

    /// The kind of this object, set on the template; concrete objects give
    /// themselves back under it.
    PoolObjType thisType = PoolObjType::气球爆炸冲击波;

    /// A template may carry a plain PoolObjBase as its pooled component beside the
    /// concrete one; then this forwards, by `thisType`, to the concrete
    /// component's InitObj on the same object. Concrete kinds override it.
    virtual void InitObj();

    /// The concrete component a plain base forwards to for `kind`: the shock wave,
    /// the shell or the explosion effect; null for the bubble burst effect and
    /// unknown numbers, which initialise nothing.
    static const TypeInfo* ForwardType(PoolObjType kind);
};

} // namespace pea
