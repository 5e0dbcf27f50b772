// The demo scene loads cleanly and runs headless: its camera orbits, its
// fountain plays, every renderer finds its material and the dropped bodies
// come to rest on the floor.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

using namespace pea;

TEST(DemoScene, LoadsAndRunsHeadless) {
    Engine engine;
    // Capturing starts before the load, so the error count at the end covers loading as well as
    // every frame run.
    LogCapture log;
    auto result =
        SceneLoader::LoadFile(Resources::AssetsRoot() + "/scenes/Demo.json", engine.CreateScene("Demo"));
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
    engine.ActivateLoaded(result.roots);
    engine.RunFrames(2);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // A copy of the position, taken after two frames, so the distance below measures only the next
    // 60 frames.
    Vector3 before = cam->transform()->position();
    engine.RunFrames(60);
    EXPECT_GT(Distance(before, cam->transform()->position()), 0.5f) << "the camera orbits";

    RenderSystem& rs = engine.System<RenderSystem>();
    // Guards the loop below, which would pass without checking anything if the scene had no
    // renderers.
    ASSERT_GT(rs.renderers().size(), 10u);
    for (MeshRenderer* r : rs.renderers()) {
        ASSERT_FALSE(r->sharedMaterials().empty()) << r->name();
        EXPECT_TRUE(r->sharedMaterial()) << r->name();
    }
    auto* fountain = FindObjectOfType<ParticleSystem>();
    ASSERT_TRUE(fountain);
    EXPECT_TRUE(fountain->isPlaying());
    EXPECT_GT(fountain->particleCount(), 0);

    // The pointers are gathered here and read again after 360 frames, so the demo must not destroy
    // a body in that time.
    auto bodies = FindObjectsOfType<Rigidbody>();
    ASSERT_GE(bodies.size(), 10u);
    engine.RunFrames(360); // six seconds: everything has landed
    // Height alone could catch a body in mid-fall, so the speed must be near zero too; together
    // they mean it rests between y = 0.2 and y = 4.
    for (Rigidbody* b : bodies) {
        Vector3 p = b->transform()->position();
        EXPECT_GT(p.y, 0.2f) << b->name() << " sank into the floor";
        EXPECT_LT(p.y, 4.f) << b->name() << " is still in the air";
        EXPECT_LT(glm::length(b->velocity()), 0.1f) << b->name() << " has not settled";
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}
