/*
 * Filters a scene's colliders and passes the caller's list, not cleared here, to each one that
 * qualifies.
 */
#include "engine/nav/NavSceneGeometry.h"

#include "engine/physics/Collider.h"

namespace pea {

void NavSceneGeometry::AppendWalkable(const Scene& scene, std::vector<Vector3>& triangles) {
    for (Collider* c : Collider::SceneColliders(scene))
        if (c->navWalkable && !c->isTrigger && !c->attachedRigidbody()) c->AppendWorldTriangles(triangles);
}

} // namespace pea
