#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <unordered_map>

namespace pea {

// The activation and destruction rules in one place: nobody else calls hooks.
struct GameObjectAccess {
    static GameObject* New(Scene& scene, const std::string& name, bool dormant) {
        auto owned = std::unique_ptr<GameObject>(new GameObject());
        GameObject* go = owned.get();
        go->m_name = name;
        go->m_dormant = dormant;
        auto t = std::make_unique<Transform>();
        go->m_transform = t.get();
        t->SetOwner(go);
        t->life().awoken = true;
        go->m_components.push_back(std::move(t));
        scene.Adopt(std::move(owned));
        scene.AddNewRoot(go);
        return go;
    }

    static void WakeComponent(Component* c) {
        GameObject* go = c->gameObject();
        if (!c->life().awoken) {
            c->life().awoken = true;
            Engine::SafeCall(c, "Awake", [c] { c->Awake(); });
        }
        if (c->enabled() && !c->life().enabledCalled && go->activeInHierarchy() && !c->life().destroying) {
            c->life().enabledCalled = true;
            Engine::Current().OnComponentEnabled(c);
            Engine::SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
        }
    }

    // `go` has just become active in the hierarchy (or was loaded so).
    static void Activate(GameObject* go) {
        if (!go->m_activeSelf || go->m_destroying) return;
        go->m_dormant = false;
        go->m_awoken = true;
        // Index loop: hooks may add components to this object.
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            if (!go->activeInHierarchy()) return; // a hook deactivated it again
            WakeComponent(go->m_components[i].get());
        }
        // Copy: hooks may reparent children.
        auto children = go->m_transform->children();
        for (Transform* t : children)
            if (t->parent() == go->m_transform) Activate(t->gameObject());
    }

    // `go` has just stopped being active in the hierarchy.
    static void Deactivate(GameObject* go) {
        if (!go->m_awoken) return;
        Engine::Current().StopRoutines(go);
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component* c = go->m_components[i].get();
            if (c->life().enabledCalled) {
                c->life().enabledCalled = false;
                Engine::Current().OnComponentDisabled(c);
                Engine::SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
        auto children = go->m_transform->children();
        for (Transform* t : children)
            if (t->gameObject()->m_activeSelf) Deactivate(t->gameObject());
    }

    static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
        out.push_back(go);
        for (Transform* t : go->m_transform->children()) CollectSubtree(t->gameObject(), out);
    }

    static void DestroyNow(GameObject* go) {
        if (!go || go->m_destroyingNow) return;
        std::vector<GameObject*> all;
        CollectSubtree(go, all);
        for (GameObject* o : all) {
            o->m_destroying = true;
            o->m_destroyingNow = true;
        }
        if (go->activeInHierarchyIgnoringDestroy()) Deactivate(go);
        for (GameObject* o : all) {
            Engine::Current().StopRoutines(o);
            for (size_t i = 0; i < o->m_components.size(); ++i) {
                Component* c = o->m_components[i].get();
                c->life().destroying = true;
                if (c->life().enabledCalled) { // not reached through Deactivate (inactive parent, say)
                    c->life().enabledCalled = false;
                    Engine::Current().OnComponentDisabled(c);
                }
                if (c->life().awoken && o->m_awoken)
                    Engine::SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
            }
        }
        go->m_transform->DetachFromParent();
        Scene* scene = go->m_scene;
        scene->RemoveRoot(go);
        // Release children first so each object is freed exactly once.
        std::vector<std::unique_ptr<GameObject>> owned;
        for (auto it = all.rbegin(); it != all.rend(); ++it) owned.push_back((*it)->m_scene->Release(*it));
        for (GameObject* o : all) o->m_transform->m_children.clear();
        owned.clear();
    }

    static void DestroyComponentNow(Component* c) {
        if (!c || c->life().destroying) return;
        GameObject* go = c->gameObject();
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroy: the Transform of \"{}\" cannot be destroyed on its own", go->name());
            return;
        }
        c->life().destroying = true;
        Engine::Current().StopRoutines(c);
        if (c->life().enabledCalled) {
            c->life().enabledCalled = false;
            Engine::Current().OnComponentDisabled(c);
            Engine::SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
        }
        if (c->life().awoken) Engine::SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        auto& list = go->m_components;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == c) {
                list.erase(it);
                break;
            }
    }

    static void MoveToScene(GameObject* go, Scene& to) {
        if (go->m_scene == &to) return;
        std::vector<GameObject*> all;
        CollectSubtree(go, all);
        for (GameObject* o : all) {
            auto owned = o->m_scene->Release(o);
            to.Adopt(std::move(owned));
        }
    }

    // A fresh instance from the type's factory with the registered fields (the bases'
    // too) copied over: runtime state starts as a new component's would.
    static Component* CloneComponent(const Component& c, GameObject* owner) {
        const TypeInfo& type = c.GetType();
        if (!type.create) {
            Log::Error("Instantiate: {} on \"{}\" cannot be created", type.name, c.name());
            return nullptr;
        }
        Component* cc = type.create();
        cc->SetOwner(owner);
        cc->m_enabled = c.m_enabled;
        owner->m_components.emplace_back(cc);
        for (const FieldInfo* f : type.AllFields()) f->copy(*cc, c);
        cc->OnClone(c);
        return cc;
    }

    static GameObject* CloneTree(const GameObject* src, Scene& scene,
                                 std::unordered_map<Object*, Object*>& map,
                                 std::vector<GameObject*>& created) {
        GameObject* copy = New(scene, src->m_name, true);
        scene.RemoveRoot(copy);
        copy->m_layer = src->m_layer;
        copy->tag = src->tag;
        copy->m_activeSelf = src->m_activeSelf;
        map[const_cast<GameObject*>(src)] = copy;
        Transform* st = src->m_transform;
        Transform* ct = copy->m_transform;
        ct->m_localPosition = st->m_localPosition;
        ct->m_localRotation = st->m_localRotation;
        ct->m_localScale = st->m_localScale;
        map[st] = ct;
        created.push_back(copy);
        for (size_t i = 1; i < src->m_components.size(); ++i) {
            const Component* c = src->m_components[i].get();
            if (c->life().destroying) continue;
            if (Component* cc = CloneComponent(*c, copy)) map[const_cast<Component*>(c)] = cc;
        }
        for (Transform* child : st->m_children) {
            GameObject* cc = CloneTree(child->gameObject(), scene, map, created);
            cc->m_transform->m_parent = ct;
            ct->m_children.push_back(cc->m_transform);
        }
        return copy;
    }
};

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    Engine& e = Engine::Current();
    Scene& scene = parent ? *parent->gameObject()->scene() : e.ActiveScene();
    GameObject* go = GameObjectAccess::New(scene, name, true);
    if (parent) go->m_transform->SetParent(parent, false);
    go->m_dormant = false;
    if (go->activeInHierarchy()) GameObjectAccess::Activate(go);
    return go;
}

GameObject* GameObject::CreateDormant(Scene& scene, const std::string& name) {
    return GameObjectAccess::New(scene, name, true);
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
    if (active) GameObjectAccess::Activate(this);
    else GameObjectAccess::Deactivate(this);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : m_components)
        if (c->GetType().IsA(type) && !c->life().destroying) return c.get();
    return nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* p = c.get();
    p->SetOwner(this);
    m_components.push_back(std::move(c));
    if (m_awoken && !m_dormant && activeInHierarchy()) GameObjectAccess::WakeComponent(p);
    return p;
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

// Hooks for other engine files.
void EngineActivate(GameObject* go) { GameObjectAccess::Activate(go); }
void EngineDeactivate(GameObject* go) { GameObjectAccess::Deactivate(go); }
void EngineDestroyNow(GameObject* go) { GameObjectAccess::DestroyNow(go); }
void EngineDestroyComponentNow(Component* c) { GameObjectAccess::DestroyComponentNow(c); }
void EngineMoveToScene(GameObject* go, Scene& to) { GameObjectAccess::MoveToScene(go, to); }

void Destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->destroying()) return;
    Engine& e = Engine::Current();
    if (delaySeconds <= 0) obj->MarkDestroying();
    e.QueueDestroy(obj, e.time.time + delaySeconds);
}
void Destroy(Component* c) {
    if (!c) return;
    Engine& e = Engine::Current();
    e.QueueDestroy(c, e.time.time);
}
void DestroyImmediate(GameObject* obj) { GameObjectAccess::DestroyNow(obj); }
void DestroyImmediate(Component* c) { GameObjectAccess::DestroyComponentNow(c); }

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the original is missing");
        return nullptr;
    }
    Engine& e = Engine::Current();
    Scene& scene = parent ? *parent->gameObject()->scene() : e.ActiveScene();
    std::unordered_map<Object*, Object*> map;
    std::vector<GameObject*> created;
    GameObject* copy = GameObjectAccess::CloneTree(original, scene, map, created);
    RemapFn remap = [&map](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    for (GameObject* go : created)
        for (auto& c : go->components())
            for (const FieldInfo* f : c->GetType().AllFields())
                if (f->remap) f->remap(*c, remap);
    scene.AddRoot(copy);
    if (parent) copy->transform()->SetParent(parent, false);
    for (GameObject* go : created) go->ClearDormant();
    if (copy->activeInHierarchy()) GameObjectAccess::Activate(copy);
    return copy;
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
    GameObjectAccess::MoveToScene(obj, to);
    to.AddRoot(obj);
}

} // namespace pea
