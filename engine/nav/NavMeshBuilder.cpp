#include "engine/nav/NavMeshBuilder.h"

#include "DetourAlloc.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace pea {

namespace {

// Bumped whenever a change here alters the baked output, so stale cache files miss.
constexpr uint32_t kBakeCodeVersion = 2;
constexpr unsigned short kWalkFlag = 1;
constexpr int kRefIndexBits = NavMeshGrid::kRefIndexBits;
constexpr int kMaxTileBits = NavMeshGrid::kMaxTileBits;
// Used twice: as the upper limit for the tileSize setting, and as the size at which ChooseTiles
// stops doubling.
constexpr int kMaxTileSize = 1024;

// Each Recast type has its own free function; overloading on the pointer type lets one deleter
// serve them all, so every early return in BakeTile releases what was allocated.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using RcPtr = std::unique_ptr<T, RecastDeleter>;

// Rounds up: the smallest r with 2^r >= v, so 5 gives 3 and 8 also gives 3. Both 0 and 1 give 0.
int IntLog2(unsigned v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

// One tile's work and its result. BinTriangles fills the position and the triangle indices,
// BakeTile the rest; a tile that yields nothing keeps an empty blob and a polyCount of 0, which
// Assemble passes over.
struct TileJob {
    int tx = 0, tz = 0;
    std::vector<int> tris;
    std::vector<unsigned char> blob;
    int polyCount = 0;
};

// One tile through Recast's pipeline. A tile also voxelises a border of
// `borderSize` cells around itself so walls just across a tile edge still
// erode the walkable area, which keeps neighbouring tiles' edges matching.
void BakeTile(const rcConfig& base, const NavMeshBuildSettings& s, const float* bmin, float tileWorld,
              const std::vector<float>& verts, const std::vector<unsigned char>& areas, TileJob& job) {
    // Logging and timers are off, and each tile has its own context, so threads share none.
    rcContext ctx(false);
    rcConfig cfg = base;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Only x and z differ per tile; the vertical bounds come from the base config, so all tiles
    // measure height from the same level.
    cfg.bmin[0] = bmin[0] + static_cast<float>(job.tx) * tileWorld - border;
    cfg.bmin[2] = bmin[2] + static_cast<float>(job.tz) * tileWorld - border;
    cfg.bmax[0] = bmin[0] + static_cast<float>(job.tx + 1) * tileWorld + border;
    cfg.bmax[2] = bmin[2] + static_cast<float>(job.tz + 1) * tileWorld + border;

    RcPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return;
    for (int t : job.tris)
        if (areas[t] != RC_NULL_AREA)
            rcRasterizeTriangle(&ctx, &verts[t * 9], &verts[t * 9 + 3], &verts[t * 9 + 6], areas[t], *hf,
                                cfg.walkableClimb);
    // Order matters: the first filter can only make spans walkable, the next two only clear them.
    // Run last, it could bring back spans the ledge filter had just removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return;
    // The compact field replaces the solid one from here on, so its memory goes back early;
    // several threads may hold a tile each.
    hf.reset();
    // Erosion comes before the regions so that they are cut from the area already shrunk by the
    // agent's radius. The distance field must exist before rcBuildRegions, whose watershed
    // partitioning reads it.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return;
    if (!rcBuildDistanceField(&ctx, *chf)) return;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return;

    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return;
    // No contours means nothing walkable is left in this tile, which is an ordinary outcome and
    // not an error.
    if (cset->nconts == 0) return;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return;
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return;
    // Detour indexes a tile's vertices with 16 bits and refuses 0xffff or more of them.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return;
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p;
    // Zeroing matters for the fields not set below: the off-mesh connection count, for one, must
    // be 0 while its arrays are null.
    std::memset(&p, 0, sizeof(p));
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, unlike the fields of the same names in cfg, which
    // count voxels.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.stepHeight;
    p.tileX = job.tx;
    // Detour's tile grid is two-dimensional, so its y is the world's z.
    p.tileY = job.tz;
    p.tileLayer = 0;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return;
    // Detour allocated the buffer, so it must go back through dtFree; the copy leaves the job
    // owning plain bytes.
    job.blob.assign(data, data + size);
    job.polyCount = pmesh->npolys;
    dtFree(data);
}

// Callers may pass no error string, in which case the message is dropped.
void Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

} // namespace

float NavMeshBuildSettings::ResolvedCellSize() const {
    if (cellSize > 0) return cellSize;
    return std::max(0.05f, agentRadius / 3.f);
}

// Reports the first failure in the order below. Finiteness is tested explicitly because NaN
// compares false with everything and would slip through a plain range check. The thread count is
// not examined, since BakeTiles reads 0 or less as automatic.
std::string NavMeshBuildSettings::Problem() const {
    auto finite = [](float v) { return std::isfinite(v); };
    if (!finite(agentRadius) || agentRadius < 0)
        return fmt::format("agentRadius must be 0 or more, found {}", agentRadius);
    if (!finite(agentHeight) || agentHeight <= 0)
        return fmt::format("agentHeight must be above 0, found {}", agentHeight);
    if (!finite(stepHeight) || stepHeight < 0)
        return fmt::format("stepHeight must be 0 or more, found {}", stepHeight);
    if (!finite(maxSlope) || maxSlope < 0 || maxSlope >= 90)
        return fmt::format("maxSlope must lie in [0, 90) degrees, found {}", maxSlope);
    if (!finite(cellSize) || cellSize < 0)
        return fmt::format("cellSize must be 0 (automatic) or more, found {}", cellSize);
    if (tileSize < 16 || tileSize > kMaxTileSize)
        return fmt::format("tileSize must lie in [16, {}] voxels, found {}", kMaxTileSize, tileSize);
    if (!finite(minRegionArea) || minRegionArea < 0)
        return fmt::format("minRegionArea must be 0 or more, found {}", minRegionArea);
    return {};
}

namespace {

// The input as Recast wants it: flat corner coordinates, an area per triangle, bounds.
struct Geometry {
    std::vector<float> verts;
    std::vector<unsigned char> areas;
    float bmin[3] = {INFINITY, INFINITY, INFINITY};
    float bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    int walkable = 0;
    int skipped = 0; // triangles with corners that are not finite numbers
};

// The tile grid over the bounds.
struct Tiling {
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0;
};

// Flattens, drops corners that are not finite numbers, and marks which triangles are walkable.
Geometry FlattenTriangles(const std::vector<Vector3>& triangles, float maxSlope) {
    Geometry g;
    // Integer division ignores corners left over at the end: 7 corners make 2 triangles.
    const int triCount = static_cast<int>(triangles.size() / 3);
    g.verts.reserve(static_cast<size_t>(triCount) * 9);
    g.areas.reserve(triCount);
    // The upward part of a unit normal is the cosine of the slope. With a limit of 45 degrees
    // minUp is about 0.707, so a 60 degree face, at 0.5, is marked as not walkable.
    const float minUp = std::cos(maxSlope * Deg2Rad);
    for (int t = 0; t < triCount; ++t) {
        const Vector3* c = &triangles[static_cast<size_t>(t) * 3];
        // One NaN or infinity among the nine makes the whole sum non-finite, since even opposite
        // infinities add up to NaN.
        if (!std::isfinite(c[0].x + c[0].y + c[0].z + c[1].x + c[1].y + c[1].z + c[2].x + c[2].y + c[2].z))
            continue;
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) {
                g.verts.push_back(c[k][a]);
                g.bmin[a] = std::min(g.bmin[a], c[k][a]);
                g.bmax[a] = std::max(g.bmax[a], c[k][a]);
            }
        // Either winding counts: colliders come from several sources and only the slope matters here.
        Vector3 n = Cross(c[1] - c[0], c[2] - c[0]);
        float len = Magnitude(n);
        // The length test comes first so that a degenerate triangle is never divided by zero and
        // counts as not walkable. The small tolerance keeps a surface lying exactly at the limit
        // from being lost to rounding.
        bool up = len > 1e-12f && std::abs(n.y) / len >= minUp - 1e-6f;
        g.areas.push_back(up ? RC_WALKABLE_AREA : RC_NULL_AREA);
        g.walkable += up;
    }
    g.skipped = triCount - static_cast<int>(g.areas.size());
    return g;
}

// Returns an empty string when baking can go ahead; otherwise the text tells an empty input from
// one whose triangles were all skipped or all too steep.
std::string GeometryProblem(const Geometry& g, float maxSlope) {
    if (g.areas.empty())
        return g.skipped ? fmt::format("no usable triangles ({} had corners that are not finite numbers)",
                                       g.skipped)
                         : "no walkable geometry";
    if (g.walkable == 0)
        return fmt::format("no walkable geometry: none of {} triangles is flatter than {} degrees",
                           g.areas.size(), maxSlope);
    return {};
}

// Converts metres to voxels. Clearance and radius round up and the climb rounds down, so rounding
// never favours the agent. With the default settings and modest heights, cs is about 0.167 and ch
// 0.083: height 2 becomes 24 cells, step 0.4 becomes 4 (from 4.8) and radius 0.5 becomes 3. Tile
// size, width, height and the horizontal bounds are left for ChooseTiles and BakeTile.
rcConfig RecastConfig(const NavMeshBuildSettings& s, const Geometry& g) {
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.ResolvedCellSize();
    // Spans store heights in 13 bits, so tall worlds need coarser height steps.
    cfg.ch = std::max(cfg.cs * 0.5f, (g.bmax[1] - g.bmin[1] + 1.f) / 8000.f);
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast accepts no clearance below 3 cells.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    // Counted in voxels, so unlike minRegionArea its size in metres varies with the cell size.
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    // The border must exceed the erosion radius, or the field's outer edge would eat into the tile
    // itself; 3 cells are added as padding.
    cfg.borderSize = cfg.walkableRadius + 3;
    // One cell of room below the lowest corner, less a hair, so a surface lying exactly on a cell
    // boundary (a floor at the very bottom, or at a whole number of cells up) is not rounded a
    // whole cell up by the rasteriser.
    cfg.bmin[1] = g.bmin[1] - cfg.ch * 0.999f;
    cfg.bmax[1] = g.bmax[1] + s.agentHeight;
    return cfg;
}

// Grows the tiles until the grid fits Detour's tile index bits; sets the tile size in `cfg`.
// False (with the reason) when even the largest tiles do not fit.
bool ChooseTiles(rcConfig& cfg, int wantedTileSize, const Geometry& g, Tiling& out, std::string& problem) {
    // The extra cell gives geometry ending exactly on a tile edge a place to go, and keeps bounds
    // of zero width at one tile instead of none.
    const int gridW = static_cast<int>(std::ceil((g.bmax[0] - g.bmin[0]) / cfg.cs)) + 1;
    const int gridD = static_cast<int>(std::ceil((g.bmax[2] - g.bmin[2]) / cfg.cs)) + 1;
    int tileSize = wantedTileSize;
    auto tilesAlong = [&](int cells) { return (cells + tileSize - 1) / tileSize; };
    // With 10001 cells each way, tiles of 64 need 157 x 157 = 24649, over the limit of 16384;
    // doubling to 128 needs 79 x 79 = 6241 and stops. The product is taken in 64 bits because two
    // large counts could overflow an int.
    while (static_cast<long long>(tilesAlong(gridW)) * tilesAlong(gridD) > (1 << kMaxTileBits) &&
           tileSize < kMaxTileSize)
        tileSize *= 2;
    out.tilesX = tilesAlong(gridW);
    out.tilesZ = tilesAlong(gridD);
    if (static_cast<long long>(out.tilesX) * out.tilesZ > (1 << kMaxTileBits)) {
        problem = fmt::format(
            "the walkable area ({:.0f} x {:.0f} m) is too large for voxels of {} m; raise cellSize",
            g.bmax[0] - g.bmin[0], g.bmax[2] - g.bmin[2], cfg.cs);
        return false;
    }
    cfg.tileSize = tileSize;
    // Every tile's field has the same size, border on both sides: 64 + 2 * 6 = 76 cells with the
    // default settings.
    cfg.width = cfg.height = tileSize + cfg.borderSize * 2;
    out.tileWorld = static_cast<float>(tileSize) * cfg.cs;
    return true;
}

// One job per tile that some triangle's bounds (plus the border) overlap, listing those triangles.
std::vector<TileJob> BinTriangles(const rcConfig& cfg, const Geometry& g, const Tiling& tiles) {
    const int tw = tiles.tilesX, td = tiles.tilesZ;
    // Maps a grid cell to its index in jobs, or -1, so tiles no triangle comes near get no job.
    std::vector<int> tileOfCell(static_cast<size_t>(tw) * td, -1);
    std::vector<TileJob> jobs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    const float* bmin = g.bmin;
    for (int t = 0; t < static_cast<int>(g.areas.size()); ++t) {
        const float* v = &g.verts[static_cast<size_t>(t) * 9];
        float lo[2] = {std::min({v[0], v[3], v[6]}), std::min({v[2], v[5], v[8]})};
        float hi[2] = {std::max({v[0], v[3], v[6]}), std::max({v[2], v[5], v[8]})};
        // Widening by the border lists a triangle in neighbouring tiles too, matching the extra
        // area BakeTile voxelises. The clamp brings indices pushed off the grid by the border back
        // to the edge tiles.
        int x0 =
            std::clamp(static_cast<int>(std::floor((lo[0] - bmin[0] - border) / tiles.tileWorld)), 0, tw - 1);
        int x1 =
            std::clamp(static_cast<int>(std::floor((hi[0] - bmin[0] + border) / tiles.tileWorld)), 0, tw - 1);
        int z0 =
            std::clamp(static_cast<int>(std::floor((lo[1] - bmin[2] - border) / tiles.tileWorld)), 0, td - 1);
        int z1 =
            std::clamp(static_cast<int>(std::floor((hi[1] - bmin[2] + border) / tiles.tileWorld)), 0, td - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                // The slot holds an index, not a pointer, because push_back may move the jobs.
                int& slot = tileOfCell[static_cast<size_t>(z) * tw + x];
                if (slot < 0) {
                    slot = static_cast<int>(jobs.size());
                    jobs.push_back({x, z, {}, {}, 0});
                }
                jobs[slot].tris.push_back(t);
            }
    }
    return jobs;
}

void BakeTiles(const rcConfig& cfg, const NavMeshBuildSettings& s, const Geometry& g, const Tiling& tiles,
               std::vector<TileJob>& jobs) {
    int threads = s.threads > 0
                      ? s.threads
                      : static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
#ifdef __EMSCRIPTEN__
    threads = 1; // the page has no worker threads
#endif
    threads = std::min<int>(threads, static_cast<int>(jobs.size()));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();)
            BakeTile(cfg, s, g.bmin, tiles.tileWorld, g.verts, g.areas, jobs[i]);
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (auto& th : pool) th.join();
}

// Sizes Detour's grid for the baked tiles and moves them into `out`; false (with the
// reason) when no tile has a polygon or the polygons do not fit the reference bits.
bool Assemble(std::vector<TileJob>& jobs, const Geometry& g, const Tiling& tiles, NavMeshData& out,
              std::string& problem) {
    int maxPolys = 0;
    for (auto& j : jobs) maxPolys = std::max(maxPolys, j.polyCount);
    if (maxPolys == 0) {
        problem = "no walkable geometry: no surface is wide enough and clear enough for the agent";
        return false;
    }
    const int tileCount = tiles.tilesX * tiles.tilesZ;
    // Both counts round up to whole bits. For example, 100 tiles take 7 bits and 300 polygons take
    // 9, 16 of the 22 available.
    const int tileBits = IntLog2(static_cast<unsigned>(tileCount));
    const int polyBits = IntLog2(static_cast<unsigned>(maxPolys));
    if (tileBits + polyBits > kRefIndexBits) {
        problem =
            fmt::format("a tile holds {} polygons, more than {} tiles of this size allow; lower tileSize",
                        maxPolys, tileCount);
        return false;
    }
    out.grid.origin[0] = g.bmin[0];
    out.grid.origin[1] = g.bmin[1];
    out.grid.origin[2] = g.bmin[2];
    out.grid.tileWidth = out.grid.tileHeight = tiles.tileWorld;
    out.grid.maxTiles = 1 << tileBits;
    out.grid.maxPolysPerTile = 1 << polyBits;
    for (auto& j : jobs)
        if (!j.blob.empty()) out.tiles.push_back(std::move(j.blob));
    return true;
}

} // namespace

NavMeshData NavMeshBuilder::Build(const std::vector<Vector3>& triangles, const NavMeshBuildSettings& s,
                                  std::string* error) {
    // The agent's measurements are set before any check, so they are present even in a failed
    // result; only the lack of tiles marks failure.
    NavMeshData out;
    out.agentRadius = s.agentRadius;
    out.agentHeight = s.agentHeight;
    out.stepHeight = s.stepHeight;
    if (std::string problem = s.Problem(); !problem.empty()) {
        Fail(error, "bad navmesh settings: " + problem);
        return out;
    }
    const Geometry geometry = FlattenTriangles(triangles, s.maxSlope);
    if (std::string problem = GeometryProblem(geometry, s.maxSlope); !problem.empty()) {
        Fail(error, problem);
        return out;
    }
    rcConfig cfg = RecastConfig(s, geometry);
    Tiling tiles;
    std::string problem;
    if (!ChooseTiles(cfg, s.tileSize, geometry, tiles, problem)) {
        Fail(error, problem);
        return out;
    }
    std::vector<TileJob> jobs = BinTriangles(cfg, geometry, tiles);
    BakeTiles(cfg, s, geometry, tiles, jobs);
    if (!Assemble(jobs, geometry, tiles, out, problem)) {
        Fail(error, problem);
        return out;
    }
    // Reached only after a successful bake, so a message here is a warning beside a usable mesh.
    // With nothing skipped, the caller's string is left as it was.
    if (geometry.skipped && error)
        *error = fmt::format("skipped {} triangles whose corners are not finite numbers", geometry.skipped);
    return out;
}

// Folds the bytes one at a time with an xor and a multiply, so order counts: the same triangles
// listed differently give another key. Any new setting that affects the bake must be mixed in
// here, or stale meshes would be loaded.
uint64_t NavMeshBuilder::InputHash(const std::vector<Vector3>& triangles, const NavMeshBuildSettings& s) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    // Detour's data version is included because the cached blobs are in its format.
    const uint32_t versions[2] = {kBakeCodeVersion, static_cast<uint32_t>(DT_NAVMESH_VERSION)};
    mix(versions, sizeof(versions));
    // Threads change only the speed of a bake, not its output.
    const float values[] = {s.agentRadius, s.agentHeight, s.stepHeight,
                            s.maxSlope,    s.cellSize,    s.minRegionArea};
    mix(values, sizeof(values));
    mix(&s.tileSize, sizeof(s.tileSize));
    const uint64_t n = triangles.size();
    mix(&n, sizeof(n));
    if (!triangles.empty()) mix(triangles.data(), triangles.size() * sizeof(Vector3));
    return h;
}

} // namespace pea
