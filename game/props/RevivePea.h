#pragma once
// RevivePea: a respawning bean. The behaviour is the Pea's; what makes a bean
// come back is its thisType (RevivePea or InfinityJumpPea).
#include "game/props/Pea.h"

namespace pea {

class RevivePea : public Pea {
    PEA_COMPONENT(RevivePea, Pea)

    void Start() override {}
    void Update() override {}
};

} // namespace pea
