/*
 * Keeps the list of changed transforms and their flags in step, so each watched transform is
 * queued at most once between two Take calls.
 */
#include "engine/core/TransformChanges.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace pea {

void TransformChanges::Note(Transform& t) {
    t.m_changeNoted = true;
    m_changed.push_back(&t);
}

void TransformChanges::Forget(Transform& t) { std::erase(m_changed, &t); }

void TransformChanges::Take(std::vector<Transform*>& out) {
    out.clear();
    out.swap(m_changed);
    // Lets the next change enter the fresh list.
    for (Transform* t : out) t->m_changeNoted = false;
}

} // namespace pea
