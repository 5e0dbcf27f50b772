/*
 * Submits the navmesh edges and the agents' remaining paths as lines on each call, rebuilding the
 * cached edge list only when a different mesh arrives.
 */
#include "engine/nav/NavDebugDraw.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/render/RenderSystem.h"

namespace pea {

void NavDebugDraw::Draw(const std::shared_ptr<NavMesh>& mesh, const std::vector<NavMeshAgent*>& agents,
                        RenderSystem& render) {
    if (m_edgesOf != mesh) {
        // Sharing ownership keeps the cached mesh alive, so a new mesh cannot reuse its address
        // and be mistaken for it. A null mesh clears the edges.
        m_edgesOf = mesh;
        m_edges = mesh ? mesh->Edges() : std::vector<NavMeshEdge>{};
    }
    const Vector3 lift = Vec3::up * kLift;
    const Color wall(1.f, 0.55f, 0.1f), inner(0.2f, 0.7f, 1.f, 0.5f), path(1.f, 0.95f, 0.2f);
    for (const NavMeshEdge& e : m_edges) render.DrawLine(e.a + lift, e.b + lift, e.boundary ? wall : inner);
    for (const NavMeshAgent* a : agents) {
        if (!a->hasPath()) continue;
        std::vector<Vector3> corners = a->PathCorners();
        for (size_t i = 1; i < corners.size(); ++i)
            render.DrawLine(corners[i - 1] + lift, corners[i] + lift, path);
    }
}

} // namespace pea
