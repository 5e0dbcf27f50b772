/*
 * Turns parent-relative values into world poses and edits the hierarchy. Setters store local
 * values and end in MarkDirty, which flags the whole subtree; a matrix is rebuilt only when
 * localToWorldMatrix is next asked for it. World setters convert their argument into the parent's
 * space and then go through the local setters. SetParent changes the tree, the scene's root list,
 * the pose and the active state together, so the order of its steps matters.
 */
#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace pea {

// No fields are registered, so code that works through AllFields sees none of Transform's own
// members. A new member added to the class is not loaded, dumped or cloned by that route.
PEA_REGISTER(Transform) {}

static uint64_t g_transformVersion = 1;

Transform::~Transform() {
    // Without this the change list would keep a pointer to a destroyed transform and hand it out
    // at the next Take.
    if (m_changeNoted) m_changes->Forget(*this);
}

// The walk continues even through transforms that are already dirty, because versions must rise
// and watched children must be noted on each change. The counter is shared by all transforms, so
// no two changes get the same number: if the first change in the program moves a parent with two
// children, they get 2, 3 and 4.
void Transform::MarkDirty() {
    m_worldDirty = true;
    m_version = ++g_transformVersion;
    NoteChange();
    for (Transform* c : m_children) c->MarkDirty();
}

uint64_t Transform::version() const { return m_version; }

void Transform::localPosition(const Vector3& p) {
    m_localPosition = p;
    MarkDirty();
}
void Transform::localRotation(const Quaternion& q) {
    m_localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::localScale(const Vector3& s) {
    m_localScale = s;
    MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (m_worldDirty) {
        // Read right to left: scale, then rotate, then move. With scale 2 and position (5,0,0),
        // the local point (1,0,0) becomes (2,0,0) and then (7,0,0).
        Matrix4 local = glm::translate(Matrix4(1), m_localPosition) * glm::mat4_cast(m_localRotation) *
                        glm::scale(Matrix4(1), m_localScale);
        // The parent call refreshes its own cache first, so one request cleans the whole chain of
        // dirty ancestors.
        m_world = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_worldDirty = false;
    }
    return m_world;
}

// glm stores matrices by column, and column 3 holds the translation.
Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::position(const Vector3& p) {
    localPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

// Multiplies the quaternions up the chain instead of reading the matrix, whose columns also carry
// scale.
Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    for (const Transform* t = m_parent; t; t = t->m_parent) q = t->m_localRotation * q;
    return q;
}

// World rotation is parent * local, so the parent's inverse goes on the left to solve for local.
void Transform::rotation(const Quaternion& q) {
    localRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (const Transform* t = m_parent; t; t = t->m_parent) s *= t->m_localScale;
    return s;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    rotation(q);
    position(p);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // A target at this very position gives no direction, so the rotation is left as it was.
    if (glm::length(d) < 1e-6f) return;
    rotation(LookRotation(d, worldUp));
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    // Only the rotation is applied to the delta, not the scale: a step of 1 covers one world unit
    // even on an object scaled by 2.
    position(position() + (relativeToSelf ? rotation() * delta : delta));
}

void Transform::Rotate(const Vector3& e, bool relativeToSelf) {
    Quaternion r = Euler(e);
    // Multiplying on the right turns about the object's own axes, multiplying on the left about
    // the world's.
    if (relativeToSelf) localRotation(m_localRotation * r);
    else rotation(r * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = AngleAxis(degrees, axis);
    Vector3 p = position();
    position(point + r * (p - point));
    rotation(r * rotation());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("GetChild: index {} out of range on \"{}\" ({} children)", index, name(), childCount());
        return nullptr;
    }
    return m_children[index];
}

// A root is counted among its scene's root objects, and gives 0 if it is not in that list.
int Transform::GetSiblingIndex() const {
    if (!m_parent) {
        auto& roots = gameObject()->scene()->GetRootGameObjects();
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    // Roots keep their place: only children of a parent can be reordered here.
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, so the largest valid index is the end of the shortened list. Among
    // four siblings, 9 becomes 3, the last place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Follows one path part per level and takes the first child with that name, without going back. If
// two children are called "a" and only the second holds "b", "a/b" gives null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next || slash == std::string::npos) return const_cast<Transform*>(next);
        cur = next;
        start = slash + 1;
    }
    return nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    m_parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    // IsChildOf also accepts the transform itself, so this refuses self-parenting as well as
    // loops, which would make every walk up the parents endless.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: \"{}\" cannot become a child of its own descendant \"{}\"", name(),
                   newParent->name());
        return;
    }
    GameObject* go = gameObject();
    // The active state and the world pose depend on the old parent, so both are read before the
    // tree changes.
    bool wasActive = go->activeInHierarchy();
    Vector3 wp{0}, ws{1};
    Quaternion wr = IdentityRotation();
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }

    Scene* oldScene = go->scene();
    // Must come before DetachFromParent, which clears m_parent and would make a former child look
    // like a root.
    if (!m_parent) oldScene->RemoveRoot(go);
    DetachFromParent();
    if (newParent) {
        m_parent = newParent;
        newParent->m_children.push_back(this);
        Scene* target = newParent->gameObject()->scene();
        if (target != oldScene) Lifecycle::MoveToScene(go, *target);
    } else {
        go->scene()->AddRoot(go);
    }
    if (worldPositionStays) {
        // Rotation and scale are solved against the new parent: a world scale of 6 under a parent
        // of 2 gives a local 3. Where the parent's scale is 0 the world value is kept, to avoid
        // dividing by zero.
        m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * wr) : wr;
        Vector3 ps = m_parent ? m_parent->lossyScale() : Vector3(1);
        m_localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
        MarkDirty();
        m_localPosition = m_parent ? m_parent->InverseTransformPoint(wp) : wp;
    }
    MarkDirty();

    // A dormant object takes its new place without being activated or deactivated.
    if (go->m_dormant) return;
    bool nowActive = go->activeInHierarchy();
    if (nowActive && !wasActive) Lifecycle::Activate(go);
    else if (!nowActive && wasActive) Lifecycle::Deactivate(go);
}

Transform* Component::transform() const { return m_gameObject ? m_gameObject->transform() : nullptr; }

} // namespace pea
