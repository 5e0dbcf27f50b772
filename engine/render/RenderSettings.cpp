/*
 * Exposes the look of the surroundings as named fields and keeps the component in the render
 * system's list while it is enabled. Registering appends, so turning a component off and on again
 * moves it behind the others, to the place of the one enabled last.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/render/RenderSystem.h"

namespace pea {

PEA_REGISTER(RenderSettings) {
    t.Field("skyTopColor", &RenderSettings::skyTopColor);
    t.Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
    t.Field("skyGroundColor", &RenderSettings::skyGroundColor);
    t.Field("ambientSkyColor", &RenderSettings::ambientSkyColor);
    t.Field("ambientGroundColor", &RenderSettings::ambientGroundColor);
    t.Field("fog", &RenderSettings::fog);
    t.Field("fogStart", &RenderSettings::fogStart);
    t.Field("fogEnd", &RenderSettings::fogEnd);
    t.Field("shadowDistance", &RenderSettings::shadowDistance);
}

void RenderSettings::OnEnable() { Engine::Current().System<RenderSystem>().Register(this); }
void RenderSettings::OnDisable() { Engine::Current().System<RenderSystem>().Unregister(this); }

} // namespace pea
