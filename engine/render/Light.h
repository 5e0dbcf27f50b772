#pragma once
// Light: a directional light (sun: only its rotation matters, it shines along its
// forward) or a point light (a bulb at its position with a range). A disabled
// light, or one on an inactive object, lights nothing. The brightest enabled
// directional light with shadows on casts the scene's shadows.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"

namespace pea {

enum class LightType { Directional, Point };
PEA_ENUM(LightType, Directional, Point)
enum class LightShadows { None, Hard, Soft };
PEA_ENUM(LightShadows, None, Hard, Soft)

class Light : public Component {
    PEA_COMPONENT(Light, Component)

    /// Named so, not `type`: scene files use that key for the component type.
    LightType lightType = LightType::Directional;
    Color color = Color::white();
    /// Brightness multiplier (1 is a clear midday sun for a directional light).
    float intensity = 1.f;
    /// Point lights: metres to where the light fades to nothing.
    float range = 10.f;
    LightShadows shadows = LightShadows::Soft;
    /// 0..1: how dark the shadowed parts get (1 leaves only the ambient light).
    float shadowStrength = 0.8f;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pea
