#pragma once
// Component: a behaviour attached to a GameObject, with the hooks the frame
// loop calls. Only the engine calls hooks; see Engine.h for the order in a frame.
//
// Declare a component type with PEA_COMPONENT(Type, Base) in its class body and
// register it once in its .cpp with PEA_REGISTER(Type) { t.Field("name", &Type::name); }.
#include "engine/core/InvokeKey.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SmallCall.h"
#include "engine/core/TypeInfo.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace pea {

class GameObject;
class Transform;
class Collision;
class Collider;

class Component : public Object {
public:
    Component() = default;
    // Instantiate makes a fresh component through the type's factory and copies the
    // registered fields and `enabled`; nothing else is copied, so there is no copy constructor.
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    const std::string& name() const;

    /// Disabled components get no Start/Update/FixedUpdate/LateUpdate; toggling calls OnEnable/OnDisable.
    bool enabled() const { return m_enabled; }
    void enabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Hooks. Public so the registry can tell which ones a type overrides; game code never calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    /// Runs on a copy made by Instantiate once the registered fields are copied, before
    /// references are remapped and before Awake: a component that owns copies of resources
    /// (a renderer's own materials) makes its own copies of them here.
    virtual void OnClone(const Component& original) { (void)original; }

    // Component lookup on the owner (see GameObject).
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;

    /// Starts a routine owned by this component. On an inactive object it logs an error and does nothing.
    /// It runs up to its first wait at once, then is resumed by the frame loop after Update.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    /// Calls `op` after `seconds` of scaled time, even while the object is inactive;
    /// dropped if this component is destroyed first.
    template <class T> void Invoke(void (T::*op)(), float seconds) {
        T* self = static_cast<T*>(this);
        ScheduleInvoke([self, op] { (self->*op)(); }, seconds, -1.f, KeyOf(op));
    }
    template <class T> void InvokeRepeating(void (T::*op)(), float seconds, float repeatRate) {
        T* self = static_cast<T*>(this);
        ScheduleInvoke([self, op] { (self->*op)(); }, seconds, repeatRate, KeyOf(op));
    }
    /// Calls the named operation registered for this type (see TypeBuilder::Operation).
    void Invoke(const std::string& operation, float seconds);
    template <class T> bool IsInvoking(void (T::*op)()) const { return IsInvokingKey(KeyOf(op)); }
    bool IsInvoking() const;
    template <class T> void CancelInvoke(void (T::*op)()) { CancelInvokeKey(KeyOf(op)); }
    void CancelInvoke();

    /// Calls a registered operation on this component; false if its type has none by that name.
    bool CallOperation(const std::string& operation, const std::string& argument = {});

    /// Destroy was called on it (or on its object); it is gone at the end of the frame.
    bool destroying() const { return m_life.destroying; }

private:
    friend class Lifecycle;
    friend struct LifecycleClone;
    // Where the component stands in its lifecycle; only Lifecycle changes it.
    struct LifeState {
        bool awoken = false;
        bool started = false;
        bool enabledCalled = false; // OnEnable has run without a matching OnDisable
        bool destroying = false;
        int hookSlot[3] = {-1, -1, -1}; // positions in the engine's FixedUpdate/Update/LateUpdate lists
        bool startQueued = false;
    };
    // A delayed call's key is the bytes of its member-function pointer, kept in place.
    template <class M> static InvokeKey KeyOf(M m) {
        static_assert(sizeof(M) <= sizeof(InvokeKey::bytes), "a member-function pointer wider than expected");
        InvokeKey key;
        key.kind = InvokeKey::Kind::Member;
        std::memcpy(key.bytes, &m, sizeof(M));
        return key;
    }
    void ScheduleInvoke(SmallCall fn, float seconds, float repeat, const InvokeKey& key);
    bool IsInvokingKey(const InvokeKey& key) const;
    void CancelInvokeKey(const InvokeKey& key);

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    LifeState m_life;
};

} // namespace pea

#include "engine/core/GameObject.h"
