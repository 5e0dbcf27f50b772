#pragma once
// A fresh engine per test, stepped one physics step (0.02 s) per frame, and a
// few helpers to build small worlds.
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pea::test {

/// Records every contact and trigger hook its object receives, as "Kind:other".
class ContactLog : public Component {
    PEA_COMPONENT(ContactLog, Component)
    std::vector<std::string> events;
    /// Runs inside each hook, after recording it.
    std::function<void(const std::string& kind, Collider& other)> onEvent;
    Collision last; // a copy of the last Collision seen

    int Count(const std::string& event) const {
        int n = 0;
        for (auto& e : events) n += e == event;
        return n;
    }
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Note("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Note("TriggerExit", o); }

private:
    void Note(const std::string& kind, const Collision& c) {
        last = c;
        Note(kind, *c.collider());
    }
    void Note(const std::string& kind, Collider& other) {
        events.push_back(kind + ":" + other.name());
        if (onEvent) onEvent(kind, other);
    }
};

struct PhysicsTest : ::testing::Test {
    Engine engine;

    /// n frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
    static GameObject* Object(const std::string& name, const Vector3& position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->position(position);
        return go;
    }
    static BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size,
                            bool trigger = false) {
        auto* box = Object(name, position)->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    /// A 20 × 1 × 20 m floor whose top is at y = 0.
    static BoxCollider* Floor(const std::string& name = "floor") {
        return Box(name, {0, -0.5f, 0}, {20, 1, 20});
    }
    static Rigidbody* DynamicBox(const std::string& name, const Vector3& position,
                                 const Vector3& size = Vector3(1)) {
        return Box(name, position, size)->gameObject()->AddComponent<Rigidbody>();
    }
};

} // namespace pea::test
