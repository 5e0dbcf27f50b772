#pragma once
// What a contact hook is told about the other side of a touching pair.
#include "engine/core/Math.h"

#include <vector>

namespace pea {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    /// World position, midway between the two surfaces.
    Vector3 point{0};
    /// Unit world normal pointing from the other collider toward this one
    /// (the direction this side is pushed).
    Vector3 normal{0};
    /// Metres; negative while the shapes overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// Passed to OnCollisionEnter/Stay/Exit; valid only during the call.
class Collision {
public:
    /// The other collider and its rigid body (null for a static collider).
    Collider* collider() const { return m_other; }
    Rigidbody* rigidbody() const { return m_otherBody; }
    /// The other side's object: its rigid body's object when it has one (the collider
    /// may sit on a child of it), else the collider's own object. Contact hooks ask
    /// "what hit me", and a character's collider usually hangs below its body.
    GameObject* gameObject() const;
    Transform* transform() const;
    /// This side's velocity minus the other side's at the start of the step, m/s
    /// (static colliders count as still).
    Vector3 relativeVelocity() const { return m_relativeVelocity; }
    int contactCount() const { return static_cast<int>(m_contacts.size()); }
    const ContactPoint& GetContact(int index) const { return m_contacts.at(static_cast<size_t>(index)); }
    /// The contact points of this step; empty in OnCollisionExit.
    const std::vector<ContactPoint>& contacts() const { return m_contacts; }

    /// Filled by the physics world before each call.
    void Reset(Collider* other, Rigidbody* otherBody, const Vector3& relativeVelocity) {
        m_other = other;
        m_otherBody = otherBody;
        m_relativeVelocity = relativeVelocity;
        m_contacts.clear();
    }
    std::vector<ContactPoint>& mutableContacts() { return m_contacts; }

private:
    Collider* m_other = nullptr;
    Rigidbody* m_otherBody = nullptr;
    Vector3 m_relativeVelocity{0};
    std::vector<ContactPoint> m_contacts;
};

} // namespace pea
