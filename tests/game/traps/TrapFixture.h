#pragma once
// A small world for trap tests: a ground, a player built in code (a rigid body
// with a capsule and four sensor spheres, as the prefab has), and helpers to
// place trap pieces.
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"

#include <gtest/gtest.h>

namespace pea::test {

/// The project's physics layers (assets/ProjectSettings/Physics.json).
constexpr int kPlayerLayer = 8, kSensorLayer = 9, kTriggerLayer = 10;

struct TrapWorld : ::testing::Test {
    Engine engine;
    Player* player = nullptr;

    TrapWorld() {
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    }

    static GameObject* Box(const char* name, Vector3 centre, Vector3 size, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->transform()->position(centre);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return go;
    }

    /// The player standing at `at` (feet), with the body and four small sensor volumes.
    Player* MakePlayer(Vector3 at) {
        GameObject* go = GameObject::Create("Player");
        go->SetActive(false);
        go->layer(kPlayerLayer);
        go->transform()->position(at + Vector3(0, 0.6f, 0));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->freezeRotation(true);
        auto* body = go->AddComponent<CapsuleCollider>();
        body->radius = 0.4f;
        body->height = 1.2f;
        const Vector3 sides[] = {{0, 0, 0.35f}, {0, 0, -0.35f}, {0.35f, 0, 0}, {-0.35f, 0, 0}};
        for (const Vector3& s : sides) {
            GameObject* sensor = GameObject::Create("sensor", go->transform());
            sensor->layer(kSensorLayer);
            sensor->transform()->localPosition(s);
            auto* sphere = sensor->AddComponent<SphereCollider>();
            sphere->radius = 0.1f;
            sphere->isTrigger = true;
        }
        player = go->AddComponent<Player>();
        player->moveSpeed = 5;
        go->SetActive(true);
        return player;
    }

    void Seconds(float s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5f)); }
};

} // namespace pea::test
