/*
 * Builds scenes from JSON text and checks that physics components take their values from the named
 * fields, and that a bad value is reported with its place. The valid scene goes from text through
 * the loader to the engine and is then stepped, so the fields are judged by how the bodies behave
 * as well as by reading them back.
 */
#include "PhysicsFixture.h"

#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"

using namespace pea;
using namespace pea::test;

namespace {
// The name "level.json" is only a label for the text; error messages quote it, as the test of bad
// fields expects.
LoadResult Load(Scene& scene, const std::string& text) {
    PrefabSources prefabs;
    auto source = SceneSource::FromText(text, "level.json");
    return SceneLoader::Build(*source, scene, prefabs, {});
}
} // namespace

TEST_F(PhysicsTest, ScenesPlaceBodiesAndCollidersByTheirFieldNames) {
    Scene& scene = engine.ActiveScene();
    LoadResult r = Load(scene, R"({"objects": [
      {"id": 1, "name": "floor", "layer": 9, "position": [0, -0.5, 0],
       "components": [{"$type": "BoxCollider", "size": [20, 1, 20], "navWalkable": true}]},
      {"id": 2, "name": "bean", "position": [0, 3, 0],
       "components": [{"$type": "Rigidbody", "mass": 2, "drag": 0.5,
                       "constraints": ["FreezeRotationX", "FreezeRotationZ"]}]},
      {"id": 3, "name": "body", "parent": 2, "position": [0, 0.9, 0],
       "components": [{"$type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "direction": 1}]},
      {"id": 4, "name": "sensor", "parent": 2,
       "components": [{"$type": "SphereCollider", "radius": 0.2, "isTrigger": true}]},
      {"id": 5, "name": "ramp", "position": [5, 0, 0], "scale": [2, 2, 2],
       "components": [{"$type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 2, 1]}]}
    ]})");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    engine.ActivateLoaded(r.roots);
    Steps(120);
    // Roots come in the order of the data, without children: floor, bean, ramp.
    GameObject* bean = r.roots[1];
    auto* rb = bean->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 2);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    // The capsule is 1.8 high and centred 0.9 above the bean, so its lower end is at the bean's
    // own origin, which comes to rest at the floor's top, y = 0. The frozen X and Z rotations keep
    // it from tipping over.
    EXPECT_NEAR(bean->transform()->position().y, 0, 0.02f) << "the capsule child stands on the floor";
    auto walkable = Collider::SceneColliders(scene);
    // Floor, capsule, sensor and ramp: triggers are listed too, in the order of the data, which
    // the indices 0 and 3 below rely on.
    ASSERT_EQ(walkable.size(), 4u);
    EXPECT_TRUE(walkable[0]->navWalkable);
    std::vector<Vector3> ramp;
    walkable[3]->AppendWorldTriangles(ramp);
    ASSERT_EQ(ramp.size(), 3u);
    // The triangle is listed as 0, 2, 1, so the second corner is vertex 2, (0, 0, 1): doubled by
    // the scale and moved 5 along x, it gives (5, 0, 2).
    EXPECT_EQ(ramp[1], Vector3(5, 0, 2)) << "scaled and placed";
}

TEST_F(PhysicsTest, BadPhysicsFieldsInSceneDataNameTheirPlace) {
    Scene& scene = engine.ActiveScene();
    LoadResult r = Load(scene, R"({"objects": [
      {"id": 1, "name": "bean", "components": [{"$type": "Rigidbody", "constraints": "Sideways"}]}
    ]})");
    ASSERT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    // The object is on the second line of the raw string, hence the 2 after the file name.
    EXPECT_NE(r.errors[0].find("level.json:2: object 1 \"bean\", component Rigidbody, field constraints"),
              std::string::npos)
        << r.errors[0];
}
