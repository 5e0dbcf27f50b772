#pragma once
// RenderSettings: the look of a scene's surroundings — sky gradient, ambient
// light and fog. One per scene is enough; when several are enabled the one
// enabled last wins (a level loaded beside the start scene brings its own), and
// with none the defaults below apply (a bright summer sky).
#include "engine/core/Component.h"

namespace pea {

class RenderSettings : public Component {
    PEA_COMPONENT(RenderSettings, Component)

    /// Sky straight up, at the horizon and below it (also the fog's colour source).
    Color skyTopColor{0.30f, 0.55f, 0.92f, 1};
    Color skyHorizonColor{0.78f, 0.88f, 0.98f, 1};
    Color skyGroundColor{0.62f, 0.66f, 0.70f, 1};
    /// Ambient light from above and from below; surfaces blend by how they face.
    Color ambientSkyColor{0.50f, 0.57f, 0.70f, 1};
    Color ambientGroundColor{0.36f, 0.32f, 0.28f, 1};
    bool fog = true;
    /// Fog starts at fogStart metres and is complete at fogEnd; its colour is the horizon's.
    float fogStart = 40.f;
    float fogEnd = 220.f;
    /// How far from the camera shadows reach, in metres.
    float shadowDistance = 50.f;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pea
