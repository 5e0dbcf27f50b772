#pragma once
// Collider: the base of the box, sphere, capsule and mesh colliders.
//
// A collider takes part in the simulation while it is enabled and its object is
// active in the hierarchy. It belongs to the nearest Rigidbody on its own object
// or an ancestor (its attached rigid body); without one it is static. Its shape
// is scaled by its object's world scale and placed by its object's world pose.
//
// Tunables are plain fields. The physics world reads them when the collider
// enters the simulation and again at the start of a physics step (or in
// Physics::SyncTransforms) after a change it hears of: its object moved or
// changed layer, or ShapeChanged() was called. So after changing `isTrigger` or
// a shape field of an enabled collider in code, call ShapeChanged(); the change
// takes effect from the next step on. (Static level geometry is not looked at
// in steps where nothing changed; a body's colliders are, but say it anyway.)
// Materials are read at every contact and need no call.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicMaterialCombine.h"

#include <vector>

namespace pea {

class Rigidbody;
class Scene;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

/// A collider's shape with its object's scale applied, in the object's own frame
/// (position and rotation of the object, no scale). Lengths in metres.
struct ColliderDims {
    ColliderShape shape = ColliderShape::Box;
    Vector3 center{0};      // centre in the object's frame (the local centre times the scale)
    Vector3 halfExtents{0}; // box
    float radius = 0;       // sphere, capsule
    float halfHeight = 0;   // capsule: half the distance between the centres of its two caps
    int axis = 1;           // capsule: 0 X, 1 Y, 2 Z
    Vector3 scale{1};       // mesh: the object's scale, applied to the vertices
    bool operator==(const ColliderDims&) const = default;
};

class Collider : public Component {
    PEA_COMPONENT(Collider, Component)

    Collider() = default;
    ~Collider() override;

    /// A trigger reports OnTriggerEnter/Stay/Exit instead of colliding.
    bool isTrigger = false;
    /// Navigation bakes walkable surfaces from static colliders that set this.
    bool navWalkable = false;

    /// The surface's material. A touching pair's friction and bounciness come from
    /// both sides by the stronger of their two combine rules. Friction is what lets
    /// a moving kinematic platform drag what stands on it: a floor that carries its
    /// riders itself sets friction 0 with Minimum (or Multiply), so the platform's
    /// own motion hands nothing on. Read at every new or refreshed contact point.
    float friction = 0.6f;
    /// 0 stops dead, 1 bounces back at full speed (impacts slower than 0.2 m/s never bounce).
    float bounciness = 0;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    /// The rigid body this collider moves with: the nearest enabled Rigidbody on its
    /// object or an ancestor; null for a static collider.
    Rigidbody* attachedRigidbody() const;

    /// The shape, scaled by `scale` (normally the object's lossyScale).
    virtual ColliderDims Dims(const Vector3& scale) const = 0;
    ColliderDims WorldDims() const;
    /// Tells the physics world that `isTrigger` or a shape field changed.
    void ShapeChanged();

    /// Appends the collider's surface in world space, three vertices per triangle,
    /// with the outward normal along Cross(b - a, c - a). Spheres and capsules are
    /// approximated by a few dozen triangles; meshes give their own triangles.
    virtual void AppendWorldTriangles(std::vector<Vector3>& out) const;

    /// The colliders of a scene's objects that are active in the hierarchy and enabled,
    /// depth first in hierarchy order. Works before the first physics step too.
    static std::vector<Collider*> SceneColliders(const Scene& scene);

    void OnEnable() override;
    void OnDisable() override;

    /// The physics world's record of this collider; -1 while it is outside the world.
    int worldSlot() const { return m_slot; }
    void worldSlot(int s) { m_slot = s; }
    /// Where the physics world keeps its Bullet objects while it is out; -1 for none.
    int parkedSlot() const { return m_parked; }
    void parkedSlot(int s) { m_parked = s; }

private:
    int m_slot = -1;
    int m_parked = -1;
};

} // namespace pea
