#pragma once
// Detour takes a tile's bytes on trust: it reads its counts from the tile's own
// header, lays out the arrays behind it without looking at the length, and follows
// the indices in them. A tile from outside the bake (the navmesh cache) is checked
// here first, so that nothing Detour reads lies outside the tile or names a vertex,
// polygon or node that is not there.
#include "engine/nav/NavMeshBuilder.h"

#include <cstddef>
#include <string>

namespace pea {

struct NavTileCheck {
    /// What makes `grid` unusable for `tiles` tiles ("" when nothing): sizes that are not
    /// finite and positive, or a tile and polygon count past what Detour's references hold.
    static std::string GridProblem(const NavMeshGrid& grid, size_t tiles);
    /// What makes the tile at `data` unsafe to hand to Detour ("" when nothing): every
    /// count against `size` and the grid's polygons per tile, every index against its
    /// array, every coordinate finite. Tiles the bake never makes (off-mesh links) are refused.
    static std::string TileProblem(const unsigned char* data, size_t size, const NavMeshGrid& grid);
};

} // namespace pea
