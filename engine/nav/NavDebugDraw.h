#pragma once
// The navigation debug view: the mesh's polygon edges (walls and drops bright,
// inner edges dim) and each agent's path ahead, as one-frame lines of the
// renderer. The NavigationSystem draws it at the end of Navigate while its
// `debugDraw` is on and a RenderSystem exists.
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

#include <memory>
#include <vector>

namespace pea {

class NavMeshAgent;
class RenderSystem;

class NavDebugDraw {
public:
    /// Lines are lifted this far (metres) above the surface so the ground does not hide them.
    static constexpr float kLift = 0.05f;

    void Draw(const std::shared_ptr<NavMesh>& mesh, const std::vector<NavMeshAgent*>& agents,
              RenderSystem& render);

private:
    std::shared_ptr<const NavMesh> m_edgesOf; // the mesh m_edges were taken from
    std::vector<NavMeshEdge> m_edges;
};

} // namespace pea
