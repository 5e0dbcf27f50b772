#pragma once
// GameObject: a named node of a scene with a layer, an activation flag, a
// Transform and components. Scenes own game objects; everything else holds Refs.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace pea {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    /// Creates an active object in the engine's active scene, or under `parent` (and in its scene).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    /// Creates an object that stays inactive and un-awoken until Activate (used by scene loading).
    static GameObject* CreateDormant(Scene& scene, const std::string& name);
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void name(std::string n) { m_name = std::move(n); }
    /// Physics layer 0..31.
    int layer() const { return m_layer; }
    void layer(int l);
    std::string tag;

    bool activeSelf() const { return m_activeSelf; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const;
    /// Activation change; runs Awake/OnEnable or OnDisable on the objects whose state changes.
    void SetActive(bool active);

    Transform* transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    template <class T> T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroying()) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroying()) out.push_back(p);
        return out;
    }
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// This object and its descendants, depth first; inactive objects only when asked.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    Component* GetComponent(const TypeInfo& type) const;

    /// Adds a component at run time; on an active object it wakes at once (Awake, OnEnable).
    template <class T> T* AddComponent() {
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
    }
    Component* AddComponent(std::unique_ptr<Component> c);
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    /// The hooks (TypeInfo::hooks bits) of every component it was given: a bit that is
    /// clear means no component of it has that hook, so callers need not look through
    /// them. Bits stay when components go (they come and go rarely).
    uint32_t hookMask() const { return m_hookMask; }

    /// Calls the named operation on every component of this object that registered it.
    /// Returns how many components took the call.
    int SendMessage(const std::string& operation, const std::string& argument = {});

    /// Its components have had Awake (it has been active in the hierarchy once).
    bool awoken() const { return m_awoken; }
    /// Destroy was called on it; it is gone at the end of the frame.
    bool destroying() const { return m_destroying; }

private:
    friend class Lifecycle;
    friend struct LifecycleClone;
    friend class Scene;
    friend class Transform;
    bool activeInHierarchyIgnoringDestroy() const;
    GameObject() = default;
    std::string m_name;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_awoken = false;        // components of this object have had Awake
    bool m_destroying = false;    // Destroy was called; gone at the end of the frame
    bool m_dormant = false;       // created by a loader; wakes on Activate
    bool m_destroyingNow = false; // being torn down: reads inactive, ignores activation
    Transform* m_transform = nullptr;
    Scene* m_scene = nullptr;
    size_t m_sceneIndex = 0;
    std::vector<std::unique_ptr<Component>> m_components;
    uint32_t m_hookMask = 0;
};

/// Destroys at the end of the frame (children and components with it).
void Destroy(GameObject* obj, float delaySeconds = 0);
void Destroy(Component* c);
void DestroyImmediate(GameObject* obj);
void DestroyImmediate(Component* c);
/// Deep copy of a hierarchy with components and fields; references into the copied
/// hierarchy point at the copies. The copy is placed under `parent` (or in the active scene).
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T> T* Instantiate(const T* component, Transform* parent = nullptr);
/// Moves a root object (and its hierarchy) into the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* obj);

} // namespace pea

#include "engine/core/Transform.h"
