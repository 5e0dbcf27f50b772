#pragma once
// HitObj: a list of struck bodies that level data may use and clear.
#include "engine/core/Component.h"

#include <vector>

namespace pea {

class Rigidbody;

class HitObj : public Component {
    PEA_COMPONENT(HitObj, Component)

    std::vector<Ref<Rigidbody>> hasHitObjs;

    void ResetList() { hasHitObjs.clear(); }
};

} // namespace pea
