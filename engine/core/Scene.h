#pragma once
// Scene: a named set of game objects that it owns. Scenes live in the Engine;
// the scene manager (engine/scene) loads them from files.
#include <memory>
#include <string>
#include <vector>

namespace pea {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}
    ~Scene();
    Scene(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    /// Unique per loaded scene instance; a reloaded scene of the same name gets a new one.
    int handle() const { return m_handle; }
    /// Root objects in the order they were added.
    const std::vector<GameObject*>& GetRootGameObjects() const { return m_roots; }
    size_t objectCount() const { return m_objects.size(); }
    /// False once unloading has begun.
    bool isLoaded = true;

    // Ownership bookkeeping, used by GameObject.
    void Adopt(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> Release(GameObject* obj);
    void AddRoot(GameObject* obj);
    /// For an object just made, which cannot be listed yet: no search.
    void AddNewRoot(GameObject* obj) { m_roots.push_back(obj); }
    void RemoveRoot(GameObject* obj);

private:
    std::string m_name;
    int m_handle;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_roots;
};

} // namespace pea
