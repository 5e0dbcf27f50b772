#pragma once
// SplitPea: a bean that releases the beans of its list when taken.
#include "game/props/ActionProp.h"

#include <vector>

namespace pea {

class Pea;

class SplitPea : public ActionProp {
    PEA_COMPONENT(SplitPea, ActionProp)

    /// Separate scene objects, hidden from the start until the split.
    std::vector<Ref<Pea>> peas;

    void Awake() override;
    /// Activates every bean of the list, in order.
    void Split();
};

} // namespace pea
