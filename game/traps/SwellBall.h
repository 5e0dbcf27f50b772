#pragma once
// SwellBall: a ball in one of the hub's sub-maps that warns, swells and blasts
// on a 12-second cycle. The cycle always runs; the ball swells and blasts only
// while the player is in its sub-map, elsewhere only its warning is heard.
#include "engine/core/Component.h"
#include "game/levels/MapType.h"

namespace pea {

class AudioSource;

class SwellBall : public Component {
    PEA_COMPONENT(SwellBall, Component)

    MapType thisType = MapType::None;
    Ref<Transform> impactInsT;
    Ref<AudioSource> thisSource;

    void Swell();
    void ResetBall();

    void Awake() override;
    void Start() override;

private:
    bool InPlayersMap() const;
};

} // namespace pea
