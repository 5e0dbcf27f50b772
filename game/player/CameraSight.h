#pragma once
// CameraSight: keeps the bean in sight past what the camera's wall test lets
// through. The rig pulls the camera in front of solid level geometry; dressing
// drawn without a collider (poles, arches, trees, door frames) would still stand
// between the camera and the bean, so whatever model the line of sight crosses
// fades out while it is in the way and back in once it is not.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace pea {

class Collider;
class GameObject;
class MeshRenderer;

class CameraSight {
public:
    /// Opacity of a model in the way, and how fast models fade (opacity per second).
    static constexpr float kFaded = 0.25f, kFadeRate = 5.f;

    /// One frame: fades the models between `eye` and `bean` (the bean's own, under `self`,
    /// never), brings the others back. `dt` in seconds.
    void Update(const Vector3& eye, const Vector3& bean, const GameObject* self, float dt);

    /// Whether the bean is hidden from `eye`: solid level geometry (the camera's own wall test
    /// sees the same) or a model drawn at full opacity crosses the line to it.
    static bool Hidden(const Vector3& eye, const Vector3& bean, const GameObject* self);

    /// The layers whose colliders stand in the camera's way.
    static int BlockerLayers();
    /// Whether a collider hit by the line of sight is level geometry, not a body in motion or the bean's own.
    static bool Blocks(const Collider* c, const GameObject* self);

private:
    static std::vector<MeshRenderer*> InTheWay(const Vector3& eye, const Vector3& bean,
                                               const GameObject* self);
    std::vector<Ref<MeshRenderer>> m_faded;
};

} // namespace pea
