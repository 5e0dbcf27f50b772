/*
 * Resolves which object a contact hook sees as the other side; transform() builds on gameObject(),
 * so both give null when neither body nor collider is set.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace pea {

GameObject* Collision::gameObject() const {
    if (m_otherBody) return m_otherBody->gameObject();
    return m_other ? m_other->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    GameObject* go = gameObject();
    return go ? go->transform() : nullptr;
}

} // namespace pea
