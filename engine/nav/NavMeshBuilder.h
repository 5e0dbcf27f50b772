#pragma once
// Bakes a navigation mesh with Recast from a soup of world-space triangles.
//
// The world is cut into square tiles that bake independently (on several
// threads) into Detour tile blobs; NavMesh turns the blobs into a queryable
// mesh and NavMeshCache keeps them on disk. Baking is plain data in, data out:
// it touches no engine state, so it may run at any point of a frame.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pea {

/// What the mesh is baked for. Distances in metres, angles in degrees.
struct NavMeshBuildSettings {
    /// Walls and drops are kept this far from the walkable area.
    float agentRadius = 0.5f;
    /// Clearance needed under ceilings.
    float agentHeight = 2.f;
    /// Highest ledge an agent steps up or down.
    float stepHeight = 0.4f;
    /// Steepest walkable surface.
    float maxSlope = 45.f;
    /// Horizontal voxel size; 0 picks a third of the agent radius.
    float cellSize = 0;
    /// Tile side in voxels.
    int tileSize = 64;
    /// Walkable islands smaller than this many square metres are dropped.
    float minRegionArea = 2.f;
    /// Bake threads; 0 uses the machine's cores, at most 8.
    int threads = 0;

    /// The voxel size actually used.
    float ResolvedCellSize() const;
    /// Text naming the first value out of range ("agentRadius must be above 0"), or "" when all are usable.
    std::string Problem() const;
};

/// Placement of the tiles: Detour's grid parameters, kept free of Detour types.
struct NavMeshGrid {
    /// Detour's 32-bit polygon references leave 22 bits for tile and polygon indices;
    /// the bake never makes more than 2^14 tiles.
    static constexpr int kRefIndexBits = 22;
    static constexpr int kMaxTileBits = 14;
    float origin[3] = {0, 0, 0};
    float tileWidth = 0, tileHeight = 0; // metres along x and z
    int maxTiles = 0;
    int maxPolysPerTile = 0;
};

/// A baked mesh as Detour tile blobs, ready to load or to store.
struct NavMeshData {
    NavMeshGrid grid;
    std::vector<std::vector<unsigned char>> tiles;
    /// The bake's agent settings, kept so agents can be placed with matching search boxes.
    float agentRadius = 0, agentHeight = 0, stepHeight = 0;
    bool empty() const { return tiles.empty(); }
};

class NavMeshBuilder {
public:
    /// Bakes `triangles` (three corners each, world space, either winding).
    /// Returns an empty mesh when nothing is walkable; `error` then says why
    /// (bad settings, no triangles or no walkable surface). A mesh that was baked
    /// may still come with an `error` naming what was left out (triangles whose
    /// corners are not finite numbers).
    static NavMeshData Build(const std::vector<Vector3>& triangles, const NavMeshBuildSettings& settings,
                             std::string* error = nullptr);

    /// A key for the cache: changes whenever the triangles, the settings or the bake code change.
    static uint64_t InputHash(const std::vector<Vector3>& triangles, const NavMeshBuildSettings& settings);
};

} // namespace pea
