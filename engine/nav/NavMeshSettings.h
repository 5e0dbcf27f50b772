#pragma once
// NavMeshSettings: a scene's wish for a navigation mesh and the agent size it is
// baked for. A scene with one (or with any NavMeshAgent) gets a mesh baked from
// the walkable static colliders of the loaded scenes when the set of loaded
// scenes changes; with several, the most recently enabled settings apply.
#include "engine/core/Component.h"
#include "engine/nav/NavMeshBuilder.h"

namespace pea {

class NavMeshSettings : public Component {
    PEA_COMPONENT(NavMeshSettings, Component)

    /// Metres; see NavMeshBuildSettings.
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float stepHeight = 0.4f;
    /// Degrees.
    float maxSlope = 45.f;
    /// Voxel size in metres; 0 picks a third of the agent radius.
    float cellSize = 0.f;
    /// Square metres; smaller walkable islands are dropped.
    float minRegionArea = 2.f;

    NavMeshBuildSettings buildSettings() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pea
