#include "engine/nav/NavTileCheck.h"

#include "DetourCommon.h"
#include "DetourNavMesh.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pea {

namespace {

// Tile positions the bake could make (a world of 2^14 tiles a side is far past any level).
constexpr int kMaxTileCoordinate = 1 << 14;

int Log2IfPowerOfTwo(int v) {
    if (v <= 0 || (v & (v - 1)) != 0) return -1;
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

bool Finite(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The arrays after the header, in Detour's order, each padded to four bytes.
uint64_t Align4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

template <class T> std::vector<T> Array(const unsigned char* at, int count) {
    std::vector<T> out(static_cast<size_t>(count));
    if (count > 0) std::memcpy(out.data(), at, sizeof(T) * out.size()); // the tile need not be aligned
    return out;
}

} // namespace

std::string NavTileCheck::GridProblem(const NavMeshGrid& grid, size_t tiles) {
    if (!Finite(grid.origin, 3) || !std::isfinite(grid.tileWidth) || !std::isfinite(grid.tileHeight) ||
        grid.tileWidth <= 0 || grid.tileHeight <= 0)
        return "the grid's origin or tile size is not a finite positive number";
    const int tileBits = Log2IfPowerOfTwo(grid.maxTiles);
    const int polyBits = Log2IfPowerOfTwo(grid.maxPolysPerTile);
    if (tileBits < 0 || polyBits < 0 || tileBits > NavMeshGrid::kMaxTileBits ||
        tileBits + polyBits > NavMeshGrid::kRefIndexBits)
        return fmt::format("a grid of {} tiles of {} polygons is not one the bake makes", grid.maxTiles,
                           grid.maxPolysPerTile);
    if (tiles == 0 || tiles > size_t(grid.maxTiles))
        return fmt::format("{} tiles for a grid of {}", tiles, grid.maxTiles);
    return {};
}

std::string NavTileCheck::TileProblem(const unsigned char* data, size_t size, const NavMeshGrid& grid) {
    dtMeshHeader h;
    if (size < sizeof(h)) return fmt::format("{} bytes is shorter than a tile header", size);
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "not a Detour tile of this version";
    if (h.x < 0 || h.y < 0 || h.x >= kMaxTileCoordinate || h.y >= kMaxTileCoordinate || h.layer < 0 ||
        h.layer > 255)
        return fmt::format("tile position {},{} layer {} is outside the grid", h.x, h.y, h.layer);
    // Vertex indices are 16-bit; the other counts are bounded by the length checked below.
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return fmt::format("a count of {} is out of range", c);
    if (h.polyCount < 1 || h.polyCount > grid.maxPolysPerTile)
        return fmt::format("{} polygons in a tile of at most {}", h.polyCount, grid.maxPolysPerTile);
    if (h.vertCount > 0xffff) return fmt::format("{} vertices is more than a polygon can name", h.vertCount);
    if (h.maxLinkCount < 1) return "no room for links";
    if (h.offMeshConCount != 0) return "off-mesh links, which the bake never makes";
    if (h.detailMeshCount != h.polyCount)
        return fmt::format("{} detail meshes for {} polygons", h.detailMeshCount, h.polyCount);
    const float floats[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor};
    if (!Finite(floats, 4) || !Finite(h.bmin, 3) || !Finite(h.bmax, 3))
        return "a header number is not finite";

    uint64_t at = Align4(sizeof(dtMeshHeader));
    const uint64_t verts = at;
    at += Align4(uint64_t(sizeof(float)) * 3 * uint64_t(h.vertCount));
    const uint64_t polys = at;
    at += Align4(uint64_t(sizeof(dtPoly)) * uint64_t(h.polyCount));
    at += Align4(uint64_t(sizeof(dtLink)) * uint64_t(h.maxLinkCount));
    const uint64_t details = at;
    at += Align4(uint64_t(sizeof(dtPolyDetail)) * uint64_t(h.detailMeshCount));
    const uint64_t detailVerts = at;
    at += Align4(uint64_t(sizeof(float)) * 3 * uint64_t(h.detailVertCount));
    const uint64_t detailTris = at;
    at += Align4(uint64_t(4) * uint64_t(h.detailTriCount));
    const uint64_t nodes = at;
    at += Align4(uint64_t(sizeof(dtBVNode)) * uint64_t(h.bvNodeCount));
    if (at != size) return fmt::format("the header's counts make {} bytes, the tile has {}", at, size);

    const auto v = Array<float>(data + verts, h.vertCount * 3);
    const auto dv = Array<float>(data + detailVerts, h.detailVertCount * 3);
    if (!Finite(v.data(), v.size()) || !Finite(dv.data(), dv.size())) return "a vertex is not finite";
    const auto poly = Array<dtPoly>(data + polys, h.polyCount);
    const auto detail = Array<dtPolyDetail>(data + details, h.detailMeshCount);
    const auto tris = Array<unsigned char>(data + detailTris, h.detailTriCount * 4);
    for (int p = 0; p < h.polyCount; ++p) {
        const dtPoly& q = poly[size_t(p)];
        if (q.getType() != DT_POLYTYPE_GROUND) return fmt::format("polygon {} is not ground", p);
        if (q.vertCount < 3 || q.vertCount > DT_VERTS_PER_POLYGON)
            return fmt::format("polygon {} has {} corners", p, q.vertCount);
        for (int j = 0; j < q.vertCount; ++j) {
            if (q.verts[j] >= h.vertCount) return fmt::format("polygon {} names vertex {}", p, q.verts[j]);
            const unsigned nei = q.neis[j];
            const bool ok =
                (nei & DT_EXT_LINK) ? (nei & 0xff) < 8 && (nei & 0x7f00) == 0 : nei <= unsigned(h.polyCount);
            if (!ok) return fmt::format("polygon {} has neighbour {:#x}", p, nei);
        }
        const dtPolyDetail& d = detail[size_t(p)];
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
            return fmt::format("polygon {}'s detail mesh lies outside the tile", p);
        for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[size_t(t) * 4 + size_t(k)] >= q.vertCount + d.vertCount)
                    return fmt::format("polygon {}'s detail triangle {} names a missing vertex", p, t);
    }
    // The tree is walked by jumping ahead over subtrees: every jump must land inside it.
    const auto node = Array<dtBVNode>(data + nodes, h.bvNodeCount);
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const int i = node[size_t(n)].i;
        if (i >= 0 ? i >= h.polyCount : (i == INT32_MIN || -i > h.bvNodeCount - n))
            return fmt::format("tree node {} points at {}", n, i);
    }
    return {};
}

} // namespace pea
