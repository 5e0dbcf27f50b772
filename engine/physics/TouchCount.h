#pragma once
// TouchCount: who is inside a trigger (or touching a collider), counted by
// collider. A character is made of several colliders (a body and its sensors),
// and whatever reacts to it must react once: when the first of its colliders
// comes in and when the last goes out. Each visitor is named by an object the
// caller chooses (the rigid body's object, the player's root) and kept by
// instance id, so a destroyed visitor never matches a new one. The physics
// world ends every pair of a collider that leaves the simulation with an exit,
// so the count cannot be left holding a collider that is gone.
#include <cstdint>
#include <vector>

namespace pea {

class Collider;
class Object;

class TouchCount {
public:
    /// Counts `c` in for `visitor`; true when it is the first of the visitor's colliders.
    bool Enter(const Object& visitor, const Collider& c);
    /// Counts `c` out for `visitor`; true when it was the last of the visitor's colliders.
    bool Exit(const Object& visitor, const Collider& c);
    bool Contains(const Object& visitor) const;
    /// Visitors inside now.
    int size() const { return static_cast<int>(m_inside.size()); }
    void Clear() { m_inside.clear(); }

private:
    struct Visitor {
        uint64_t id = 0;
        std::vector<uint64_t> colliders; // instance ids
    };
    std::vector<Visitor> m_inside;
};

} // namespace pea
