// Every model in a shipped level that looks like a barrier (a fence, rail, post,
// wall, flag pole or arch) and stands where a player can reach it is solid: some
// collider fills it above the floor, so nobody walks through a fence to a fall.
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "game/levels/RevivePoint.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pea;

namespace {

struct Box3 {
    Vector3 min{1e9f}, max{-1e9f};
    void Add(Vector3 p) { min = glm::min(min, p), max = glm::max(max, p); }
};

/// Horizontal gap between two boxes' footprints, 0 where they overlap.
float Gap(const Box3& a, const Box3& b) {
    float dx = std::max({0.f, a.min.x - b.max.x, b.min.x - a.max.x});
    float dz = std::max({0.f, a.min.z - b.max.z, b.min.z - a.max.z});
    return std::sqrt(dx * dx + dz * dz);
}

bool LooksLikeABarrier(const MeshRenderer& r) {
    if (!r.model) return false;
    const std::string& path = r.model->resourcePath;
    for (const char* word : {"Fence", "Rail", "Post", "Wall", "Flag", "Arch"})
        if (path.find(word) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(ShippedBarriers, EveryReachableBarrierModelHasACollider) {
    constexpr int kRacerPath = 11; // the racers' invisible walkways hold nobody up
    for (const char* level : {"PeaMap", "PeaMap2", "RaceMap"}) {
        SCOPED_TRACE(level);
        Engine engine;
        Scene& s = engine.CreateScene(level);
        LoadResult r = SceneLoader::LoadFile(Resources::AssetsRoot() + "/scenes/" + level + ".json", s);
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());

        // Solid static shapes, active or not (the hub keeps its sub-maps switched off).
        std::vector<Box3> solids;
        std::vector<Vector3> tris;
        for (GameObject* root : s.GetRootGameObjects())
            for (Collider* c : root->GetComponentsInChildren<Collider>(true)) {
                if (c->isTrigger || c->gameObject()->layer() == kRacerPath) continue;
                if (Rigidbody* body = c->gameObject()->GetComponentInParent<Rigidbody>(true);
                    body && !body->isKinematic)
                    continue;
                tris.clear();
                c->AppendWorldTriangles(tris);
                Box3 b;
                for (const Vector3& p : tris) b.Add(p);
                if (!tris.empty()) solids.push_back(b);
            }
        int checked = 0;
        for (GameObject* root : s.GetRootGameObjects())
            for (MeshRenderer* mr : root->GetComponentsInChildren<MeshRenderer>(true)) {
                if (!LooksLikeABarrier(*mr) || !mr->sharedMesh()) continue;
                // A checkpoint's pennant stands on the route itself; a solid pole there snags
                // whoever runs the checkpoint's line, so it stays a marker to run through.
                if (mr->GetComponentInParent<RevivePoint>(true)) continue;
                const auto& mesh = *mr->sharedMesh();
                const Matrix4& w = mr->transform()->localToWorldMatrix();
                Box3 look;
                for (int i = 0; i < 8; ++i)
                    look.Add(Vector3(w * Vector4(i & 1 ? mesh.boundsMax.x : mesh.boundsMin.x,
                                                 i & 2 ? mesh.boundsMax.y : mesh.boundsMin.y,
                                                 i & 4 ? mesh.boundsMax.z : mesh.boundsMin.z, 1)));
                // Reachable: a floor whose top is level with its foot runs up to it.
                bool reachable = std::any_of(solids.begin(), solids.end(), [&](const Box3& f) {
                    return f.max.y > look.min.y - 0.3f && f.max.y < look.min.y + 1.0f && Gap(f, look) < 0.5f;
                });
                if (!reachable) continue;
                ++checked;
                // Solid: a collider fills part of it above the floor it stands on.
                Box3 above = look;
                above.min.y += 0.15f;
                bool solid = std::any_of(solids.begin(), solids.end(), [&](const Box3& c) {
                    return c.max.y > above.min.y && c.min.y < above.max.y && Gap(c, above) < 0.05f;
                });
                Vector3 at = mr->transform()->position();
                EXPECT_TRUE(solid) << mr->gameObject()->name() << " (" << mr->model->resourcePath << ") at "
                                   << at.x << ", " << at.y << ", " << at.z << " can be walked through";
            }
        EXPECT_GT(checked, 0);
    }
}
