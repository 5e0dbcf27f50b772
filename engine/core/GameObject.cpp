#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace pea {

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    Engine& e = Engine::Current();
    Scene& scene = parent ? *parent->gameObject()->scene() : e.ActiveScene();
    GameObject* go = Lifecycle::NewObject(scene, name, true);
    if (parent) go->m_transform->SetParent(parent, false);
    go->m_dormant = false;
    if (go->activeInHierarchy()) Lifecycle::Activate(go);
    return go;
}

GameObject* GameObject::CreateDormant(Scene& scene, const std::string& name) {
    return Lifecycle::NewObject(scene, name, true);
}

void GameObject::layer(int l) {
    if (l == m_layer) return;
    m_layer = l;
    if (m_transform) m_transform->NoteChange(); // physics rebuilds the colliders on it
}

bool GameObject::activeInHierarchy() const {
    if (m_destroyingNow) return false;
    return activeInHierarchyIgnoringDestroy();
}

bool GameObject::activeInHierarchyIgnoringDestroy() const {
    for (const Transform* t = m_transform; t; t = t->parent())
        if (!t->gameObject()->m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == m_activeSelf || m_destroyingNow) return;
    bool parentActive = !m_transform->parent() || m_transform->parent()->gameObject()->activeInHierarchy();
    m_activeSelf = active;
    if (m_dormant || !parentActive) return;
    if (active) Lifecycle::Activate(this);
    else Lifecycle::Deactivate(this);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : m_components)
        if (c->GetType().IsA(type) && !c->destroying()) return c.get();
    return nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    return Lifecycle::AddComponent(this, std::move(c));
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("AddComponent: {} cannot be created", type.name);
        return nullptr;
    }
    return AddComponent(std::unique_ptr<Component>(type.create()));
}

int GameObject::SendMessage(const std::string& operation, const std::string& argument) {
    int n = 0;
    // An operation may destroy this object outright (a clip event's last act, say).
    Ref<GameObject> self(this);
    for (size_t i = 0; self && i < m_components.size(); ++i)
        if (m_components[i]->CallOperation(operation, argument)) ++n;
    return n;
}

void Destroy(GameObject* obj, float delaySeconds) { Lifecycle::Destroy(obj, delaySeconds); }
void Destroy(Component* c) { Lifecycle::Destroy(c); }
void DestroyImmediate(GameObject* obj) { Lifecycle::DestroyNow(obj); }
void DestroyImmediate(Component* c) { Lifecycle::DestroyNow(c); }

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the original is missing");
        return nullptr;
    }
    Scene& scene = parent ? *parent->gameObject()->scene() : Engine::Current().ActiveScene();
    return Lifecycle::Clone(original, scene, parent);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    GameObject* copy = Instantiate(original, parent);
    if (copy) copy->transform()->SetPositionAndRotation(position, rotation);
    return copy;
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    if (obj->transform()->parent()) {
        Log::Error("DontDestroyOnLoad only works for root objects (\"{}\")", obj->name());
        return;
    }
    Scene& to = Engine::Current().PersistentScene();
    if (obj->scene() == &to) return;
    obj->scene()->RemoveRoot(obj);
    Lifecycle::MoveToScene(obj, to);
    to.AddRoot(obj);
}

} // namespace pea
