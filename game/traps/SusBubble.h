#pragma once
// SusBubble: a see-through bubble holding beans in the air, out of reach, until
// its switch bursts it; then the beans drop and the bubble neither shows nor collides.
#include "game/traps/SwitchActionObj.h"

#include <vector>

namespace pea {

class AudioSource;
class MeshRenderer;
class Pea;

class SusBubble : public SwitchActionObj {
    PEA_COMPONENT(SusBubble, SwitchActionObj)

    std::vector<Ref<Pea>> peaList;
    Ref<Transform> impactInsT;
    Ref<MeshRenderer> thisMesh;
    Ref<AudioSource> thisSource;

    void SwitchOn() override;
    void Awake() override;
};

} // namespace pea
