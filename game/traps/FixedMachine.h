#pragma once
// FixedMachine: the bean mixer. Its switch runs it: the liquids fill, its beans
// appear, and the machine's animation plays for a while.
#include "game/traps/SwitchActionObj.h"

#include <vector>

namespace pea {

class Animation;
class AudioSource;
class Pea;

class FixedMachine : public SwitchActionObj {
    PEA_COMPONENT(FixedMachine, SwitchActionObj)

    Ref<GameObject> mainMachineLiquid;
    Ref<GameObject> cupLiquid;
    std::vector<Ref<Pea>> fakePeas;
    /// Local Y scales of the two liquids when full.
    float mainMachineFullY = 1, cupFullY = 1;
    /// Seconds the liquids take to fill.
    float animTime = 1;
    Ref<Animation> fixedAnim;
    /// Seconds the machine's animation runs after the fill starts.
    float fixedAnimAliveTime = 1;
    Ref<AudioSource> thisSource;

    void SwitchOn() override;
    void Awake() override;

private:
    Routine Run();
};

} // namespace pea
