#include "game/traps/PlayerTouches.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"

#include <algorithm>

namespace pea {

Player* PlayerTouches::PlayerOf(const GameObject* go) {
    return go ? go->GetComponentInParent<Player>() : nullptr;
}

Player* PlayerTouches::PlayerOf(const Collider& c) {
    if (Rigidbody* rb = c.attachedRigidbody())
        if (Player* p = PlayerOf(rb->gameObject())) return p;
    return PlayerOf(c.gameObject());
}

Player* PlayerTouches::Enter(const Collider& c) {
    Player* p = PlayerOf(c);
    if (!p) return nullptr;
    std::erase_if(m_inside, [](const Entry& e) { return !e.player; });
    auto it =
        std::find_if(m_inside.begin(), m_inside.end(), [p](const Entry& e) { return e.player.get() == p; });
    if (it == m_inside.end()) {
        m_inside.push_back({p, {&c}});
        return p;
    }
    if (std::find(it->colliders.begin(), it->colliders.end(), &c) == it->colliders.end())
        it->colliders.push_back(&c);
    return nullptr;
}

Player* PlayerTouches::Exit(const Collider& c) {
    Player* p = PlayerOf(c);
    if (!p) return nullptr;
    auto it =
        std::find_if(m_inside.begin(), m_inside.end(), [p](const Entry& e) { return e.player.get() == p; });
    if (it == m_inside.end()) return nullptr;
    std::erase(it->colliders, &c);
    if (!it->colliders.empty()) return nullptr;
    m_inside.erase(it);
    return p;
}

bool PlayerTouches::Contains(const Player* p) const {
    return std::any_of(m_inside.begin(), m_inside.end(), [p](const Entry& e) { return e.player.get() == p; });
}

} // namespace pea
