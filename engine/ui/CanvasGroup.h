#pragma once
// CanvasGroup: fades every graphic under its object together. At alpha 0 the
// pictures are not drawn but still take pointers, so a control can be hidden
// from sight while a finger (or the keys feeding it) keeps using it.
#include "engine/core/Component.h"

namespace pea {

class CanvasGroup final : public Component {
    PEA_COMPONENT(CanvasGroup, Component)

    CanvasGroup() = default;

    /// 0 (unseen) to 1, multiplied into the alpha of every graphic beneath.
    float alpha = 1;

    /// The product of the enabled groups' alphas on `go` and its parents.
    static float AlphaAt(const GameObject* go);
};

} // namespace pea
