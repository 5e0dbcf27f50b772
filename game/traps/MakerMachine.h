#pragma once
// MakerMachine: holds its beans up inside until its switch lets them drop.
#include "game/traps/SwitchActionObj.h"

#include <vector>

namespace pea {

class AudioSource;
class Pea;

class MakerMachine : public SwitchActionObj {
    PEA_COMPONENT(MakerMachine, SwitchActionObj)

    std::vector<Ref<Pea>> allPea;
    Ref<AudioSource> thisSource;

    void SwitchOn() override;
    void Awake() override;
};

} // namespace pea
