/*
 * Declares the transform component and defines the templates of Component, GameObject and
 * Instantiate that need the complete class, since they walk its parent and child links. Local
 * values are the stored state; world values are worked out from them, with only the matrix cached.
 * Component lookups forward to the GameObject, which searches up through parent() or down through
 * children(). HookMask supplies the hook bits that type registration asks for.
 */
#pragma once
// Transform: position, rotation and scale of a GameObject relative to its
// parent, and the parent/child hierarchy. World values are derived and cached.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/TransformChanges.h"

#include <string>
#include <vector>

namespace pea {

struct Vector3Pose {
    Vector3 position{0};
    Quaternion rotation = IdentityRotation();
};

// The links are plain pointers that own nothing. A child stands in its parent's m_children and
// points back through m_parent; SetParent and DetachFromParent change both sides together, and
// code that changes one must change the other.
class Transform final : public Component {
    PEA_COMPONENT(Transform, Component)

    Transform() = default;
    ~Transform() override;

    Transform* parent() const { return m_parent; }
    /// Keeps the world pose by default, as the editor does; pass false to keep the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void parent(Transform* p) { SetParent(p, true); }
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    // This is the live list, not a copy. SetParent and SetSiblingIndex modify it, so a loop that
    // moves children should run over its own copy.
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    /// A direct child by name, or a descendant by path "a/b/c"; null if none.
    Transform* Find(const std::string& nameOrPath) const;
    Transform* root() const;
    // True for the transform itself as well, and false for null.
    bool IsChildOf(const Transform* ancestor) const;

    Vector3 localPosition() const { return m_localPosition; }
    void localPosition(const Vector3& p);
    Quaternion localRotation() const { return m_localRotation; }
    void localRotation(const Quaternion& q);
    Vector3 localScale() const { return m_localScale; }
    void localScale(const Vector3& s);
    // Angles are derived from the quaternion, so reading may give a different triple than was set,
    // though it describes the same rotation.
    Vector3 localEulerAngles() const { return pea::eulerAngles(m_localRotation); }
    void localEulerAngles(const Vector3& e) { localRotation(Euler(e)); }

    Vector3 position() const;
    void position(const Vector3& p);
    Quaternion rotation() const;
    void rotation(const Quaternion& q);
    Vector3 eulerAngles() const { return pea::eulerAngles(rotation()); }
    void eulerAngles(const Vector3& e) { rotation(Euler(e)); }
    /// World scale, ignoring shear.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    void forward(const Vector3& f) { rotation(LookRotation(f, Vec3::up)); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Directions take rotation only and keep their length, vectors also take scale, and points
    // take position too. On an unrotated object at (0,3,0) with scale 2, (0,1,0) becomes (0,1,0)
    // as a direction, (0,2,0) as a vector and (0,5,0) as a point.
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    // The target must not be null, as it is read at once.
    void LookAt(const Transform* target, const Vector3& worldUp = Vec3::up) {
        LookAt(target->position(), worldUp);
    }
    void Translate(const Vector3& delta, bool relativeToSelf = true);
    void Rotate(const Vector3& eulerDegrees, bool relativeToSelf = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);

    // Refers to the cached matrix, whose contents change when it is rebuilt after a later move.
    // Copy it to keep an old pose.
    const Matrix4& localToWorldMatrix() const;
    // Inverted anew on each call, so keep the result when converting many points.
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    /// Bumped on every change of this transform's world pose (own or a parent's);
    /// physics and rendering compare it to skip unchanged objects.
    uint64_t version() const;

    /// From now on, every change of this transform's world pose or of its object's layer
    /// enters `changes` (once until it is taken). `changes` must outlive the transform:
    /// the engine's own list does.
    void WatchChanges(TransformChanges& changes) { m_changes = &changes; }

private:
    friend class GameObject;
    friend class TransformChanges;
    friend class Lifecycle;
    friend struct LifecycleClone;
    void MarkDirty();
    void NoteChange() {
        // The flag keeps a transform that moves many times from entering the list more than once;
        // Take clears it.
        if (m_changes && !m_changeNoted) m_changes->Note(*this);
    }
    void DetachFromParent();

    Vector3 m_localPosition{0};
    Quaternion m_localRotation = IdentityRotation();
    Vector3 m_localScale{1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    // Mutable so that const getters can refresh the cache. It is valid only while m_worldDirty is
    // false.
    mutable Matrix4 m_world{1};
    mutable bool m_worldDirty = true;
    uint64_t m_version = 1;
    TransformChanges* m_changes = nullptr; // runtime state, never cloned
    bool m_changeNoted = false;
};

template <class T> T* Component::GetComponent() const { return m_gameObject->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const {
    return m_gameObject->GetComponents<T>();
}
template <class T> T* Component::GetComponentInParent(bool inc) const {
    return m_gameObject->GetComponentInParent<T>(inc);
}
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return m_gameObject->GetComponentInChildren<T>(inc);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return m_gameObject->GetComponentsInChildren<T>(inc);
}

// The search starts at this object itself. An inactive object is skipped but the walk goes on,
// because a parent can be active while its child is not.
template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = m_transform; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

namespace detail {
template <class T>
void CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out, bool firstOnly) {
    // Everything below an inactive object is inactive in the hierarchy too, so the whole branch
    // can be left out.
    if (!includeInactive && !go->activeInHierarchy()) return;
    for (auto& c : go->components())
        if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroying()) {
            out.push_back(p);
            if (firstOnly) return;
        }
    for (Transform* child : go->transform()->children()) {
        // Stops the siblings' search once a deeper call has found a match. The order is depth
        // first: an object's own components, then each child's branch in sibling order.
        if (firstOnly && !out.empty()) return;
        CollectInChildren<T>(child->gameObject(), includeInactive, out, firstOnly);
    }
}
} // namespace detail

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::CollectInChildren<T>(this, includeInactive, out, true);
    return out.empty() ? nullptr : out.front();
}
template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::CollectInChildren<T>(this, includeInactive, out, false);
    return out;
}

// Clones the whole object, then finds the matching component by index. This relies on the copy
// listing its components in the same order as the original, which also makes the static_cast
// valid.
template <class T> T* Instantiate(const T* component, Transform* parent) {
    GameObject* copy = Instantiate(component->gameObject(), parent);
    // The copy's component at the same position in its list.
    auto& src = component->gameObject()->components();
    for (size_t i = 0; i < src.size(); ++i)
        if (src[i].get() == component) return static_cast<T*>(copy->components()[i].get());
    return nullptr;
}

namespace detail {
// Taking the address of an inherited member gives a pointer typed by the class that declares it.
// So &T::Update has Component's type until T or a base in between declares its own. A type with
// its own Update and LateUpdate gets 2 | 4 = 6. The hooks must be public and not overloaded in T,
// or this does not compile.
template <class T> uint32_t HookMask() {
    using Fn = void (Component::*)();
    using CFn = void (Component::*)(const Collision&);
    using TFn = void (Component::*)(Collider&);
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::FixedUpdate), Fn>) m |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), Fn>) m |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), Fn>) m |= kHookLateUpdate;
    // One bit covers all three callbacks, so declaring just one of them is enough to set it.
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), CFn> ||
        !std::is_same_v<decltype(&T::OnCollisionStay), CFn> ||
        !std::is_same_v<decltype(&T::OnCollisionExit), CFn>)
        m |= kHookCollision;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), TFn> ||
        !std::is_same_v<decltype(&T::OnTriggerStay), TFn> ||
        !std::is_same_v<decltype(&T::OnTriggerExit), TFn>)
        m |= kHookTrigger;
    return m;
}
} // namespace detail

} // namespace pea
