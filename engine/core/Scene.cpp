/*
 * Keeps the objects a scene owns apart from its list of roots, which holds plain pointers. Each
 * owned object stores its own index, so Release finds it without a search; root order is preserved
 * instead.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace pea {

Scene::~Scene() = default;

void Scene::Adopt(std::unique_ptr<GameObject> obj) {
    obj->m_scene = this;
    obj->m_sceneIndex = m_objects.size();
    m_objects.push_back(std::move(obj));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* obj) {
    size_t i = obj->m_sceneIndex;
    if (i >= m_objects.size() || m_objects[i].get() != obj) return nullptr;
    std::unique_ptr<GameObject> out = std::move(m_objects[i]);
    // The last object fills the gap and takes over its index: releasing index 1 of 4 moves object
    // 3 to 1.
    if (i + 1 != m_objects.size()) {
        m_objects[i] = std::move(m_objects.back());
        m_objects[i]->m_sceneIndex = i;
    }
    m_objects.pop_back();
    obj->m_scene = nullptr;
    return out;
}

void Scene::AddRoot(GameObject* obj) {
    if (std::find(m_roots.begin(), m_roots.end(), obj) == m_roots.end()) m_roots.push_back(obj);
}

void Scene::RemoveRoot(GameObject* obj) {
    // From both ends: loaders and clones reparent the newest root, scene teardown removes the oldest.
    for (size_t i = 0, j = m_roots.size(); i < j; ++i, --j) {
        // With five roots the order of checks is 4, 0, 3, 1, 2.
        if (m_roots[j - 1] == obj) {
            m_roots.erase(m_roots.begin() + static_cast<long>(j - 1));
            return;
        }
        if (m_roots[i] == obj) {
            m_roots.erase(m_roots.begin() + static_cast<long>(i));
            return;
        }
    }
}

} // namespace pea
