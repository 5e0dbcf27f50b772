#pragma once
// The second collection level: the base behaviour and nothing more.
#include "game/levels/PeaLevelBase.h"

namespace pea {

class Pea;

class PeaLevel2 : public PeaLevelBase {
    PEA_COMPONENT(PeaLevel2, PeaLevelBase)

    /// A bean placed for show in the scene.
    Ref<Pea> animPea;

    void Start() override;
    void Update() override;
};

} // namespace pea
