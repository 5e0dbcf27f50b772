#pragma once
// A loaded navigation mesh: Detour's tiled mesh and one query object over it.
// Queries run on the main thread only (the query object keeps search state).
#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace pea {

/// Detour's polygon reference (32-bit build of Detour); 0 is "no polygon".
using NavPolyRef = uint32_t;

/// An edge of a mesh polygon; `boundary` edges have walkable ground on one side only.
struct NavMeshEdge {
    Vector3 a{0}, b{0};
    bool boundary = false;
};

/// A point on the mesh and the polygon it lies on.
struct NavMeshHit {
    Vector3 position{0};
    NavPolyRef polygon = 0;
};

class NavMesh {
public:
    /// Loads baked tiles. An empty `data` gives an empty mesh that answers every query with "nothing";
    /// tiles Detour rejects are reported in `error` and left out.
    explicit NavMesh(const NavMeshData& data, std::string* error = nullptr);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    bool empty() const { return m_polyCount == 0; }
    int polygonCount() const { return m_polyCount; }
    int tileCount() const { return m_tileCount; }
    /// The settings it was baked for (metres).
    float agentRadius() const { return m_agentRadius; }
    float agentHeight() const { return m_agentHeight; }
    float stepHeight() const { return m_stepHeight; }

    /// The point of the mesh nearest to `point` inside the box `point` ± `halfExtents`.
    bool FindNearest(const Vector3& point, const Vector3& halfExtents, NavMeshHit& hit) const;
    /// The point of the mesh nearest to `point` however far it is (growing boxes up to the mesh's size).
    bool FindNearestAnywhere(const Vector3& point, NavMeshHit& hit) const;
    /// The point nearest to `point` among those a walk from polygon `from` can reach.
    bool FindNearestReachable(const Vector3& point, NavPolyRef from, NavMeshHit& hit) const;
    /// Which connected walkable area a polygon belongs to (-1 for none); equal areas reach each other.
    int AreaOf(NavPolyRef polygon) const;
    /// Corners of the shortest path from `from` to `to`, both ends included. When `to` cannot be
    /// reached the path ends at the reachable point closest to it and `partial` is set.
    bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners,
                       bool* partial = nullptr) const;
    /// Corners of the straight path along a corridor of polygons (as an agent's corridor keeps it).
    bool StraightPath(const Vector3& from, const Vector3& to, const NavPolyRef* polys, int polyCount,
                      std::vector<Vector3>& corners) const;
    /// The polygons' edges, each once (for the debug draw).
    std::vector<NavMeshEdge> Edges() const;

    dtNavMesh* detour() const { return m_mesh; }
    dtNavMeshQuery* query() const { return m_query; }
    const dtQueryFilter& filter() const { return *m_filter; }

private:
    void LabelAreas();
    int AreaIndex(NavPolyRef polygon) const;
    bool Nearest(const Vector3& point, int area, NavMeshHit& hit) const;

    dtNavMesh* m_mesh = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    std::unique_ptr<dtQueryFilter> m_filter;
    int m_polyCount = 0;
    int m_tileCount = 0;
    float m_agentRadius = 0, m_agentHeight = 0, m_stepHeight = 0;
    float m_bmin[3] = {0, 0, 0}, m_bmax[3] = {0, 0, 0};
    std::vector<int> m_tileBase; // first polygon index of each tile slot, for AreaOf
    std::vector<int> m_area;     // connected area of each polygon
};

} // namespace pea
