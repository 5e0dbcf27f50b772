#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/core/Transform.h"

namespace pea {

GameObject* Collision::gameObject() const { return m_other ? m_other->gameObject() : nullptr; }
Transform* Collision::transform() const { return m_other ? m_other->transform() : nullptr; }

} // namespace pea
