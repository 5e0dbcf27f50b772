/*
 * Registers the tunable fields, copies them into the builder's settings, and adds or removes the
 * component in the NavigationSystem as it is enabled and disabled.
 */
#include "engine/nav/NavMeshSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/nav/NavigationSystem.h"

namespace pea {

PEA_REGISTER(NavMeshSettings) {
    t.Field("agentRadius", &NavMeshSettings::agentRadius);
    t.Field("agentHeight", &NavMeshSettings::agentHeight);
    t.Field("stepHeight", &NavMeshSettings::stepHeight);
    t.Field("maxSlope", &NavMeshSettings::maxSlope);
    t.Field("cellSize", &NavMeshSettings::cellSize);
    t.Field("minRegionArea", &NavMeshSettings::minRegionArea);
}

NavMeshBuildSettings NavMeshSettings::buildSettings() const {
    // Tile size and thread count keep the builder's defaults.
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.stepHeight = stepHeight;
    s.maxSlope = maxSlope;
    s.cellSize = cellSize;
    s.minRegionArea = minRegionArea;
    return s;
}

void NavMeshSettings::OnEnable() { Engine::Current().System<NavigationSystem>().AddSettings(this); }

void NavMeshSettings::OnDisable() {
    // Looked up with a null check, so disabling does nothing when there is no navigation system.
    if (auto* nav = Engine::Current().FindSystem<NavigationSystem>()) nav->RemoveSettings(this);
}

} // namespace pea
