#pragma once
// The geometry a scene offers for walking: the world-space triangles of its
// enabled, non-trigger colliders that are marked navWalkable and have no rigid
// body (moving bodies would leave the mesh behind).
#include "engine/core/Math.h"

#include <vector>

namespace pea {

class Scene;

struct NavSceneGeometry {
    /// Appends three corners per triangle, colliders in hierarchy order.
    static void AppendWalkable(const Scene& scene, std::vector<Vector3>& triangles);
};

} // namespace pea
