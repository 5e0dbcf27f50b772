#pragma once
// A level kind of its own that adds nothing to the base.
#include "game/core/LevelBase.h"

namespace pea {

class Pea2Level : public LevelBase {
    PEA_COMPONENT(Pea2Level, LevelBase)

    void Start() override {}
    void Update() override {}
};

} // namespace pea
