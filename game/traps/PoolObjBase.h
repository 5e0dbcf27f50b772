#pragma once
// PoolObjBase: the base of every pooled blast and effect object. The pool calls
// InitObj on every hand-out, after placing the object and before activating it.
#include "engine/core/Component.h"
#include "game/traps/PoolObjType.h"

#include <map>
#include <string>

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

    /// Kind -> name of the component type the plain base forwards to. Kinds
    /// missing here (the bubble burst effect, unknown numbers) run nothing.
    /// Looked up by name so the base needs no header of the concrete kinds;
    /// tests may point a kind at a type of their own.
    static std::map<PoolObjType, std::string>& ForwardTargets();
};

} // namespace pea
