#include "engine/nav/NavMesh.h"

#include "engine/nav/NavTileCheck.h"

#include "DetourAlloc.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pea {

// Arrays of NavPolyRef are handed to Detour as dtPolyRef without conversion, so the two must have
// the same size.
static_assert(sizeof(dtPolyRef) == sizeof(NavPolyRef), "Detour must be built with 32-bit polygon references");

namespace {
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 512;
} // namespace

NavMesh::NavMesh(const NavMeshData& data, std::string* error)
    : m_filter(std::make_unique<dtQueryFilter>()), m_agentRadius(data.agentRadius),
      m_agentHeight(data.agentHeight), m_stepHeight(data.stepHeight) {
    if (data.empty()) return;
    if (std::string problem = NavTileCheck::GridProblem(data.grid, data.tiles.size()); !problem.empty()) {
        if (error) *error = "unusable navmesh grid: " + problem;
        return;
    }
    m_mesh = dtAllocNavMesh();
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    std::copy(data.grid.origin, data.grid.origin + 3, params.orig);
    params.tileWidth = data.grid.tileWidth;
    params.tileHeight = data.grid.tileHeight;
    params.maxTiles = data.grid.maxTiles;
    params.maxPolys = data.grid.maxPolysPerTile;
    if (!m_mesh || dtStatusFailed(m_mesh->init(&params))) {
        if (error) *error = "Detour refused the navmesh grid";
        dtFreeNavMesh(m_mesh);
        m_mesh = nullptr;
        return;
    }
    int rejected = 0;
    std::string firstProblem;
    for (size_t i = 0; i < data.tiles.size(); ++i) {
        const auto& blob = data.tiles[i];
        if (std::string problem = NavTileCheck::TileProblem(blob.data(), blob.size(), data.grid);
            !problem.empty()) {
            if (firstProblem.empty()) firstProblem = fmt::format(" (tile {}: {})", i, problem);
            ++rejected;
            continue;
        }
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(blob.size()), DT_ALLOC_PERM));
        std::memcpy(copy, blob.data(), blob.size());
        if (dtStatusFailed(
                m_mesh->addTile(copy, static_cast<int>(blob.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            ++rejected;
        }
    }
    if (rejected && error)
        *error = fmt::format("Detour rejected {} of {} navmesh tiles{}", rejected, data.tiles.size(),
                             firstProblem);

    const dtNavMesh* mesh = m_mesh;
    std::fill(m_bmin, m_bmin + 3, INFINITY);
    std::fill(m_bmax, m_bmax + 3, -INFINITY);
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        ++m_tileCount;
        m_polyCount += tile->header->polyCount;
        for (int a = 0; a < 3; ++a) {
            m_bmin[a] = std::min(m_bmin[a], tile->header->bmin[a]);
            m_bmax[a] = std::max(m_bmax[a], tile->header->bmax[a]);
        }
    }
    LabelAreas();
    m_query = dtAllocNavMeshQuery();
    if (!m_query || dtStatusFailed(m_query->init(m_mesh, kQueryNodes))) {
        dtFreeNavMeshQuery(m_query);
        m_query = nullptr;
        m_polyCount = 0;
        if (error) *error = "Detour could not create a navmesh query";
    }
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(m_query);
    dtFreeNavMesh(m_mesh);
}

bool NavMesh::FindNearest(const Vector3& point, const Vector3& halfExtents, NavMeshHit& hit) const {
    if (empty()) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon, leaving the reference 0, so both
    // have to be checked.
    if (dtStatusFailed(m_query->findNearestPoly(&point.x, &halfExtents.x, m_filter.get(), &ref, nearest)) ||
        !ref)
        return false;
    hit.polygon = ref;
    hit.position = Vector3(nearest[0], nearest[1], nearest[2]);
    return true;
}

// Flood-fills over the polygon links and numbers the connected groups from 0. Labels lie in one
// flat array addressed by tile base plus polygon index: if the first two slots hold 3 and 5
// polygons, their bases are 0 and 3, and polygon 2 of the second slot is entry 5.
void NavMesh::LabelAreas() {
    const dtNavMesh* mesh = m_mesh;
    m_tileBase.assign(mesh->getMaxTiles(), -1);
    int total = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh->getTile(i); tile && tile->header) {
            m_tileBase[i] = total;
            total += tile->header->polyCount;
        }
    m_area.assign(total, -1);
    int next = 0;
    std::vector<dtPolyRef> open;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        const dtPolyRef base = mesh->getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            if (m_area[m_tileBase[i] + p] >= 0) continue;
            m_area[m_tileBase[i] + p] = next;
            open.push_back(base | static_cast<dtPolyRef>(p));
            while (!open.empty()) {
                const dtMeshTile* t = nullptr;
                const dtPoly* poly = nullptr;
                mesh->getTileAndPolyByRefUnsafe(open.back(), &t, &poly);
                open.pop_back();
                for (unsigned l = poly->firstLink; l != DT_NULL_LINK; l = t->links[l].next) {
                    dtPolyRef nb = t->links[l].ref;
                    if (!nb) continue;
                    int& a = m_area[AreaIndex(nb)];
                    if (a < 0) {
                        // Labelled when pushed rather than when popped, so no polygon enters the
                        // stack twice.
                        a = next;
                        open.push_back(nb);
                    }
                }
            }
            ++next;
        }
    }
}

// Does no checking of its own, and an empty tile slot has base -1, so the reference must already
// be known to be valid, as AreaOf makes sure.
int NavMesh::AreaIndex(NavPolyRef polygon) const {
    unsigned salt = 0, tile = 0, poly = 0;
    m_mesh->decodePolyId(polygon, salt, tile, poly);
    return m_tileBase[tile] + static_cast<int>(poly);
}

int NavMesh::AreaOf(NavPolyRef polygon) const {
    if (!m_mesh || !m_mesh->isValidPolyRef(polygon)) return -1;
    return m_area[AreaIndex(polygon)];
}

namespace {
// Collects the closest point over the polygons a box query touches, optionally only those of one area.
class ClosestInArea : public dtPolyQuery {
public:
    ClosestInArea(const NavMesh& mesh, const Vector3& point, int area)
        : m_mesh(mesh), m_point(point), m_area(area) {}
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            // A negative area accepts polygons of any area.
            if (m_area >= 0 && m_mesh.AreaOf(refs[i]) != m_area) continue;
            float c[3];
            // closestPointOnPoly keeps no search state, so it can be called while the box query
            // that feeds this class is still running.
            if (dtStatusFailed(m_mesh.query()->closestPointOnPoly(refs[i], &m_point.x, c, nullptr))) continue;
            Vector3 p(c[0], c[1], c[2]);
            float d = Distance(p, m_point);
            if (d < bestDistance) {
                bestDistance = d;
                best.position = p;
                best.polygon = refs[i];
            }
        }
    }
    NavMeshHit best;
    float bestDistance = INFINITY;

private:
    const NavMesh& m_mesh;
    Vector3 m_point;
    int m_area;
};
} // namespace

// Tries boxes of half-size 2, 8, 32 and so on until one yields a matching polygon or covers the
// mesh. `reach` is the largest distance along one axis to either bound: for a mesh spanning 0 to
// 50 on each axis and a point at 10 on each, it is 40, so the last box tried is 128.
bool NavMesh::Nearest(const Vector3& point, int area, NavMeshHit& hit) const {
    if (empty()) return false;
    float reach = 0;
    for (int a = 0; a < 3; ++a)
        reach = std::max({reach, std::abs(point[a] - m_bmin[a]), std::abs(point[a] - m_bmax[a])});
    for (float ext = 2.f;; ext *= 4.f) {
        ClosestInArea q(*this, point, area);
        Vector3 box(ext);
        m_query->queryPolygons(&point.x, &box.x, m_filter.get(), &q);
        if (q.best.polygon) {
            // The box may have missed a polygon just outside it that is nearer than the one found.
            if (q.bestDistance > ext) {
                ClosestInArea wider(*this, point, area);
                // A box whose half-size is the distance found contains every point nearer than
                // that, so one more query settles it: a hit 5 away found with ext 2 is searched
                // again at 5 and loses to a polygon 3 away.
                box = Vector3(q.bestDistance);
                m_query->queryPolygons(&point.x, &box.x, m_filter.get(), &wider);
                if (wider.best.polygon) q.best = wider.best;
            }
            hit = q.best;
            return true;
        }
        // Tested after the query, so the first box that covers the mesh is itself searched before
        // giving up.
        if (ext >= reach) return false;
    }
}

bool NavMesh::FindNearestAnywhere(const Vector3& point, NavMeshHit& hit) const {
    return Nearest(point, -1, hit);
}

bool NavMesh::FindNearestReachable(const Vector3& point, NavPolyRef from, NavMeshHit& hit) const {
    int area = AreaOf(from);
    // An invalid `from` has area -1, which Nearest would take to mean any area, so it is refused
    // first.
    return area >= 0 && Nearest(point, area, hit);
}

bool NavMesh::StraightPath(const Vector3& from, const Vector3& to, const NavPolyRef* polys, int polyCount,
                           std::vector<Vector3>& corners) const {
    // Cleared before any check, so a failed call leaves no corners from an earlier path.
    corners.clear();
    if (empty() || polyCount <= 0) return false;
    float pts[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(m_query->findStraightPath(&from.x, &to.x, polys, polyCount, pts, nullptr, nullptr, &n,
                                                 kMaxCorners)))
        return false;
    for (int i = 0; i < n; ++i) corners.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    return n > 0;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners,
                            bool* partial) const {
    corners.clear();
    if (partial) *partial = false;
    NavMeshHit start, end, nearest;
    if (!FindNearestAnywhere(from, start) || !FindNearestReachable(to, start.polygon, end)) return false;
    // The target is snapped twice, in the start's area for `end` and in any area for `nearest`. If
    // the nearest ground belongs to another area, the path can only approach the target, so it
    // counts as partial.
    if (partial && FindNearestAnywhere(to, nearest))
        *partial = AreaOf(nearest.polygon) != AreaOf(start.polygon);
    dtPolyRef path[kMaxPathPolys];
    int n = 0;
    if (dtStatusFailed(m_query->findPath(start.polygon, end.polygon, &start.position.x, &end.position.x,
                                         m_filter.get(), path, &n, kMaxPathPolys)) ||
        n == 0)
        return false;
    Vector3 goal = end.position;
    if (path[n - 1] != end.polygon) { // the search ran out of nodes
        if (partial) *partial = true;
        float p[3];
        // The path can go no further than the last polygon of the corridor, so that polygon's
        // point closest to the target becomes the goal. A corridor cut off at kMaxPathPolys is
        // handled the same way.
        m_query->closestPointOnPoly(path[n - 1], &to.x, p, nullptr);
        goal = Vector3(p[0], p[1], p[2]);
    }
    return StraightPath(start.position, goal, path, n, corners);
}

std::vector<NavMeshEdge> NavMesh::Edges() const {
    std::vector<NavMeshEdge> out;
    if (!m_mesh) return out;
    const dtNavMesh* mesh = m_mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // An off-mesh connection is a link between two points, not a piece of ground with an
            // outline.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int j = 0; j < poly.vertCount; ++j) {
                // 0 means no neighbour, a plain value is the neighbour's index plus one, and
                // DT_EXT_LINK marks a border with another tile. If polygons 2 and 5 share an edge,
                // polygon 2 holds 6 and lists it, while polygon 5 holds 3 and skips it because 3 -
                // 1 is below 5.
                const unsigned short nei = poly.neis[j];
                // An edge shared inside the tile is listed by the polygon with the lower index.
                if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 < p) continue;
                const float* a = &tile->verts[poly.verts[j] * 3];
                const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                out.push_back({Vector3(a[0], a[1], a[2]), Vector3(b[0], b[1], b[2]), nei == 0});
            }
        }
    }
    return out;
}

} // namespace pea
