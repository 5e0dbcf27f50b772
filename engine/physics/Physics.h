#pragma once
// Physics queries and settings of the current engine's physics world.
//
// Queries see colliders where the last physics step (or the last SyncTransforms)
// left them; colliders enabled since then are included at their current pose.
// Layer masks have bit n set for layer n.
#include "engine/core/Math.h"

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace pea {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0};
    /// Unit world normal of the surface hit, facing the ray.
    Vector3 normal{0};
    /// Metres from the ray's origin.
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// m/s², applied to bodies with useGravity.
    static Vector3 gravity();
    static void gravity(const Vector3& g);
    /// Whether queries report triggers when asked with UseGlobal (default true).
    static bool queriesHitTriggers();
    static void queriesHitTriggers(bool on);

    /// The nearest collider along the ray within maxDistance metres.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray, one hit each (its nearest), nearest first.
    static std::vector<RaycastHit>
    RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
               int layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching or inside the sphere, each once.
    static std::vector<Collider*>
    OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Layer collision matrix of the running world (starts as the project settings).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    /// Pushes moved transforms and changed tunables into the simulation now, so the
    /// next query sees them; the physics step does this by itself.
    static void SyncTransforms();
};

/// Layer names of the project settings.
struct LayerMask {
    int value = 0;
    /// -1 when no layer has this name.
    static int NameToLayer(const std::string& name);
    /// "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// The mask of the named layers; unknown names are logged and skipped.
    static int GetMask(std::initializer_list<std::string> names);
};

} // namespace pea
