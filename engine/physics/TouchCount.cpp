/*
 * Keeps one entry per visitor with the distinct collider ids counted in for it, so an entry exists
 * exactly while its list is non-empty. Enter creates the entry and Exit drops it, and only those
 * two moments return true.
 */
#include "engine/physics/TouchCount.h"

#include "engine/physics/Collider.h"

#include <algorithm>

namespace pea {

bool TouchCount::Enter(const Object& visitor, const Collider& c) {
    uint64_t id = visitor.GetInstanceID(), collider = c.GetInstanceID();
    auto it = std::find_if(m_inside.begin(), m_inside.end(), [id](const Visitor& v) { return v.id == id; });
    if (it == m_inside.end()) {
        m_inside.push_back({id, {collider}});
        return true;
    }
    // A repeated enter for the same collider is stored once, so a single exit undoes it.
    if (std::find(it->colliders.begin(), it->colliders.end(), collider) == it->colliders.end())
        it->colliders.push_back(collider);
    return false;
}

bool TouchCount::Exit(const Object& visitor, const Collider& c) {
    uint64_t id = visitor.GetInstanceID();
    auto it = std::find_if(m_inside.begin(), m_inside.end(), [id](const Visitor& v) { return v.id == id; });
    // An exit with no matching enter changes nothing.
    if (it == m_inside.end()) return false;
    std::erase(it->colliders, c.GetInstanceID());
    if (!it->colliders.empty()) return false;
    m_inside.erase(it);
    return true;
}

bool TouchCount::Contains(const Object& visitor) const {
    uint64_t id = visitor.GetInstanceID();
    return std::any_of(m_inside.begin(), m_inside.end(), [id](const Visitor& v) { return v.id == id; });
}

} // namespace pea
