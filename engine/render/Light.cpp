/*
 * Ties each light field to its stored key, and registers the light with the RenderSystem in
 * OnEnable and takes it out again in OnDisable, passing the same pointer both times.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/render/RenderSystem.h"

namespace pea {

PEA_REGISTER(Light) {
    t.Field("lightType", &Light::lightType);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
}

void Light::OnEnable() { Engine::Current().System<RenderSystem>().Register(this); }
void Light::OnDisable() { Engine::Current().System<RenderSystem>().Unregister(this); }

} // namespace pea
