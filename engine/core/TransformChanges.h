#pragma once
// TransformChanges: the transforms that asked to be watched and changed since
// the last look. The physics world watches the transforms of its static
// colliders this way: level geometry almost never moves, so looking at each of
// its colliders every step would be wasted work. A watched transform enters the
// list once, however often it moves, when its world pose changes (its own move,
// a parent's, a re-parenting) or its object changes layer.
#include <vector>

namespace pea {

class Transform;

class TransformChanges {
public:
    /// Swaps the changed transforms into `out` (cleared first) and starts a fresh list.
    /// Both buffers keep their capacity, so a steady game allocates nothing here.
    void Take(std::vector<Transform*>& out);
    bool empty() const { return m_changed.empty(); }

private:
    friend class Transform;
    void Note(Transform& t);
    void Forget(Transform& t);
    std::vector<Transform*> m_changed;
};

} // namespace pea
