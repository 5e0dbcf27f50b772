#include "game/player/CameraSight.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace pea {

int CameraSight::BlockerLayers() {
    // The racers' paths over gaps are invisible and solid for nobody: the camera looks through them.
    int racerPath = LayerMask::NameToLayer("RacerPath"); // absent from projects without a race
    return racerPath < 0 ? Physics::AllLayers : Physics::AllLayers & ~(1 << racerPath);
}

bool CameraSight::Blocks(const Collider* c, const GameObject* self) {
    // Level geometry only: the bean's own colliders and other moving bodies never count.
    Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
    if (!body) return true;
    return body->isKinematic && body->gameObject() != self;
}

std::vector<MeshRenderer*> CameraSight::InTheWay(const Vector3& eye, const Vector3& bean,
                                                 const GameObject* self) {
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* r : Engine::Current().System<RenderSystem>().renderers()) {
        if (!r->enabled() || r->transform()->IsChildOf(self->transform())) continue;
        // See-through models (glass, water, range spheres) hide nothing.
        const auto& mats = r->sharedMaterials();
        if (std::all_of(mats.begin(), mats.end(), [](const auto& m) { return m && m->transparent; }))
            continue;
        if (r->SegmentCrossesBounds(eye, bean)) out.push_back(r);
    }
    return out;
}

void CameraSight::Update(const Vector3& eye, const Vector3& bean, const GameObject* self, float dt) {
    std::vector<MeshRenderer*> now = InTheWay(eye, bean, self);
    for (MeshRenderer* r : now)
        if (std::none_of(m_faded.begin(), m_faded.end(),
                         [&](const Ref<MeshRenderer>& f) { return f.get() == r; }))
            m_faded.push_back(r);
    const float step = kFadeRate * dt;
    std::erase_if(m_faded, [&](Ref<MeshRenderer>& f) {
        if (!f) return true;
        bool blocking = std::find(now.begin(), now.end(), f.get()) != now.end();
        f->fade = blocking ? std::max(kFaded, f->fade - step) : std::min(1.f, f->fade + step);
        return !blocking && f->fade >= 1;
    });
}

bool CameraSight::Hidden(const Vector3& eye, const Vector3& bean, const GameObject* self) {
    Vector3 d = bean - eye;
    float dist = glm::length(d);
    if (dist < 1e-4f) return false;
    for (const RaycastHit& hit :
         Physics::RaycastAll(eye, d / dist, dist, BlockerLayers(), QueryTriggerInteraction::Ignore))
        if (Blocks(hit.collider, self)) return true;
    for (MeshRenderer* r : InTheWay(eye, bean, self))
        if (r->fade >= 0.99f) return true;
    return false;
}

} // namespace pea
