/*
 * Gives game code its handle on a simulated body and reads and writes the constraint flags in
 * scene data. Tunables stay plain fields that the physics world compares and copies into Bullet as
 * a step begins, while velocity, pose and forces go straight to the Bullet body found through the
 * slot number. A MovePosition or MoveRotation is only recorded here and used up by the next step.
 * Without a slot or a world, getters fall back to zero or the transform, and velocity and force
 * calls do nothing.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace pea {

/// Constraints combine flags, so scene data may also list them: ["FreezeRotationX", "FreezeRotationZ"].
template <> struct FieldTraits<RigidbodyConstraints> {
    static std::string Kind() { return "enum RigidbodyConstraints"; }
    // List entries are combined in a local value, so one bad entry leaves `v` as it was; an empty
    // list gives None.
    static void Read(RigidbodyConstraints& v, const Json& j, FieldReader& r) {
        if (!j.is_array()) {
            ReadOne(v, j, r);
            return;
        }
        RigidbodyConstraints all = RigidbodyConstraints::None;
        for (const Json& e : j) {
            RigidbodyConstraints one = RigidbodyConstraints::None;
            if (!ReadOne(one, e, r)) return;
            all = all | one;
        }
        v = all;
    }
    static Json Write(const RigidbodyConstraints& v, FieldWriter&) {
        std::string name = EnumName(v);
        // A name that parses back is enough by itself; otherwise the flags are listed, so 80
        // becomes FreezeRotationX and FreezeRotationZ.
        if (EnumParse<RigidbodyConstraints>(name)) return name;
        Json list = Json::array();
        for (auto& e : EnumInfo<RigidbodyConstraints>().entries) {
            // A single flag shares no bit with itself minus one: 16 & 15 is 0, but 112 & 111 is
            // 96, which drops FreezeRotation.
            int bits = static_cast<int>(e.value);
            // Single flags only: the named groups would repeat them.
            if (bits != 0 && (bits & (bits - 1)) == 0 && HasFlag(v, static_cast<RigidbodyConstraints>(bits)))
                list.push_back(e.name);
        }
        return list;
    }

private:
    static bool ReadOne(RigidbodyConstraints& v, const Json& j, FieldReader& r) {
        if (j.is_string()) {
            if (auto e = EnumParse<RigidbodyConstraints>(j.get<std::string>())) {
                v = *e;
                return true;
            }
            r.Error("\"" + j.get<std::string>() + "\" is not a value of RigidbodyConstraints");
            return false;
        }
        // 126 is the sum of the six flags, 2 to 64. 80 passes; 1, 128 and negative numbers have
        // bits outside it and are refused.
        if (j.is_number_integer() && (j.get<long long>() & ~126LL) == 0) {
            v = static_cast<RigidbodyConstraints>(j.get<int>());
            return true;
        }
        r.Error("expected a name of RigidbodyConstraints, a list of them or a flag number, found " +
                j.dump());
        return false;
    }
};

PEA_REGISTER(Rigidbody) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("constraints", &Rigidbody::constraints);
}

// The world may already be gone at this point, hence Find and the null check.
Rigidbody::~Rigidbody() {
    if (m_slot < 0 && m_parked < 0) return;
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w) return;
    if (m_slot >= 0) w->impl().BodyDestroyed(m_slot);
    if (m_parked >= 0) w->impl().DropParked(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Current().impl().Register(*this); }
void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().Unregister(*this);
}

namespace {
btRigidBody* BodyOf(int slot) {
    if (slot < 0) return nullptr;
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->impl().bodies[slot].body.get() : nullptr;
}
BodyEntry* EntryOf(int slot) {
    if (slot < 0) return nullptr;
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? &w->impl().bodies[slot] : nullptr;
}
} // namespace

// Position locks survive: 18 (FreezePositionX and FreezeRotationX) becomes 114 when on and 2 when
// off. Bullet sees the change when ApplyBodyTunables next runs.
void Rigidbody::freezeRotation(bool on) {
    int bits = static_cast<int>(constraints) & ~static_cast<int>(RigidbodyConstraints::FreezeRotation);
    if (on) bits |= static_cast<int>(RigidbodyConstraints::FreezeRotation);
    constraints = static_cast<RigidbodyConstraints>(bits);
}

Vector3 Rigidbody::velocity() const {
    btRigidBody* b = BodyOf(m_slot);
    return b ? ToVec(b->getLinearVelocity()) : Vector3(0);
}
void Rigidbody::velocity(const Vector3& v) {
    btRigidBody* b = BodyOf(m_slot);
    // Tests the field rather than the body's flags, so switching to kinematic counts here even
    // before the next step applies it.
    if (!b || isKinematic) return;
    // Frozen axes stay frozen, whoever sets the velocity.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    b->activate(true);
}
Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* b = BodyOf(m_slot);
    return b ? ToVec(b->getAngularVelocity()) : Vector3(0);
}
void Rigidbody::angularVelocity(const Vector3& w) {
    btRigidBody* b = BodyOf(m_slot);
    if (!b || isKinematic) return;
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
}

Vector3 Rigidbody::position() const {
    btRigidBody* b = BodyOf(m_slot);
    return b ? ToVec(b->getWorldTransform().getOrigin()) : transform()->position();
}
void Rigidbody::position(const Vector3& p) {
    // A pending rotation is kept. The transform must be set before SetBodyPose, which records its
    // version; the other way round, UpdateBodies would see a newer version and teleport the body
    // again.
    m_move.hasPosition = false;
    transform()->position(p);
    if (BodyEntry* e = EntryOf(m_slot))
        PhysicsWorld::Find()->impl().SetBodyPose(*e, ToBt(p, transform()->rotation()), true);
}
Quaternion Rigidbody::rotation() const {
    btRigidBody* b = BodyOf(m_slot);
    return b ? ToQuat(b->getWorldTransform().getRotation()) : transform()->rotation();
}
void Rigidbody::rotation(const Quaternion& q) {
    m_move.hasRotation = false;
    transform()->rotation(q);
    if (BodyEntry* e = EntryOf(m_slot))
        PhysicsWorld::Find()->impl().SetBodyPose(*e, ToBt(transform()->position(), q), true);
}

// Kinematic bodies take this up in UpdateBodies, dynamic ones in SweepDynamicMoves. MoveTarget
// fills whichever half was not requested from the current pose.
void Rigidbody::MovePosition(const Vector3& p) {
    m_move.hasPosition = true;
    m_move.position = p;
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    m_move.hasRotation = true;
    m_move.rotation = glm::normalize(q);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* b = BodyOf(m_slot);
    if (!b || isKinematic) return;
    // The same floor as in ApplyBodyTunables, so that the mass cancels out below.
    float m = mass > 0 ? mass : 1e-3f;
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(force)); break;
    // Bullet divides by mass, so multiplying first removes it: 5 m/s² on 2 kg is passed as 10 N
    // and comes out as 5 again. Forces wait for the step, whereas impulses change the velocity at
    // once.
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(force * m)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(ToBt(force * m)); break;
    }
    // Bullet does not integrate a sleeping body, so the push would not move it unless it is woken.
    b->activate(true);
}

} // namespace pea
