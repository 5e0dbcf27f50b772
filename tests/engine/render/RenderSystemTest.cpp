// The renderer's CPU side, headless: lists, culling, batching, cameras, material
// copies, particles and lines.
#include "engine/render/RenderSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameData.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

// Builds frames on the CPU and inspects the resulting lists. The engine must stay declared before
// rs, which is a reference obtained from it while the members are initialised.
struct RenderSystemTest : ::testing::Test {
    Engine engine;
    RenderSystem& rs = engine.System<RenderSystem>();
    std::shared_ptr<Material> red = std::make_shared<Material>(), glass = std::make_shared<Material>();
    Camera* camera = nullptr;

    void SetUp() override {
        // The same 200x100 is passed to BuildFrame by the tests, and it puts the centre of the
        // screen at (100, 50).
        engine.screen.width = 200;
        engine.screen.height = 100;
        glass->transparent = true;
        GameObject* cam = GameObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
        cam->transform()->position({0, 0, -10}); // looking down +Z at the origin
    }
    // Returns the renderer so that a test can go on to disable it, move its layer or swap its
    // materials. A null material is allowed and still fills one slot, which is not the same as
    // having no slots.
    MeshRenderer* Box(Vector3 at, std::shared_ptr<Material> m, PrimitiveType mesh = PrimitiveType::Cube) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->position(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->materials({std::move(m)});
        return r;
    }
};

} // namespace

TEST_F(RenderSystemTest, SameMeshAndMaterialShareOneInstancedBatch) {
    for (int i = 0; i < 3; ++i) Box({float(i), 0, 0}, red);
    Box({0, 1, 0}, std::make_shared<Material>());
    Box({0, -1, 0}, red, PrimitiveType::Sphere);
    const FrameData& f = rs.BuildFrame(200, 100);
    ASSERT_EQ(f.cameras.size(), 1u);
    const auto& batches = f.cameras[0].opaque;
    ASSERT_EQ(batches.size(), 3u);
    std::vector<uint32_t> counts;
    for (auto& b : batches) counts.push_back(b.count);
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 3}));
    for (auto& b : batches) {
        if (b.count != 3) continue;
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(f.instances[b.first + k].world[3].y, 0.f); // the three in a row
    }
    EXPECT_EQ(rs.stats().visibleRenderers, 5);
}

TEST_F(RenderSystemTest, OnlyEnabledVisibleRenderersOnTheCamerasLayersAreDrawn) {
    Box({0, 0, 0}, red);
    Box({0, 0, -20}, red);                               // behind the camera
    Box({0, 0, 0}, red)->enabled(false);                 // disabled renderer
    Box({0, 0, 0}, red)->gameObject()->SetActive(false); // inactive object
    Box({0, 0, 0}, red)->gameObject()->layer(5);         // a layer the camera leaves out
    Box({0, 0, 0}, nullptr);                             // empty slot: drawn as missing
    Box({0, 0, 0}, red)->materials({});                  // no materials: nothing to draw
    // Clears bit 5 only, so the other layers stay visible and the box moved to layer 5 drops out.
    camera->cullingMask = ~(1 << 5);
    const FrameData& f = rs.BuildFrame(200, 100);
    int instances = 0;
    for (auto& b : f.cameras[0].opaque) instances += int(b.count);
    // Of the seven boxes, the plain one and the one with the empty slot remain.
    EXPECT_EQ(instances, 2);
    bool missing = false;
    for (auto& b : f.cameras[0].opaque) missing |= b.material == Material::Missing().get();
    EXPECT_TRUE(missing);
}

TEST_F(RenderSystemTest, TransparentObjectsDrawFarthestFirst) {
    Box({0, 0, 5}, glass);
    Box({0, 0, -5}, glass);
    Box({0, 0, 20}, glass);
    Box({0, 0, 0}, red);
    const FrameData& f = rs.BuildFrame(200, 100);
    const auto& t = f.cameras[0].transparent;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(f.instances[t[0].first].world[3].z, 20.f);
    EXPECT_EQ(f.instances[t[1].first].world[3].z, 5.f);
    EXPECT_EQ(f.instances[t[2].first].world[3].z, -5.f);
    EXPECT_EQ(f.cameras[0].opaque.size(), 1u);
}

// A renderer's glow and fade ride on its instance: a faded opaque box is drawn blended
// among the transparent ones, a fully faded one not at all, and glowing ones still batch.
TEST_F(RenderSystemTest, GlowAndFadeRideOnTheInstanceAndAFadedBoxDrawsBlended) {
    Box({0, 0, 0}, red);
    MeshRenderer* glowing = Box({1, 0, 0}, red);
    glowing->glow = Color(0.5f, 0.1f, 0, 1);
    Box({0, 0, 3}, red)->fade = 0.4f;
    Box({0, 0, 6}, red)->fade = 0;
    const FrameData& f = rs.BuildFrame(200, 100);
    const CameraFrame& cf = f.cameras[0];
    ASSERT_EQ(cf.opaque.size(), 1u);
    ASSERT_EQ(cf.opaque[0].count, 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        const DrawInstance& in = f.instances[cf.opaque[0].first + k];
        bool isGlowing = in.world[3].x == 1.f;
        EXPECT_EQ(in.glowFade, isGlowing ? Vector4(0.5f, 0.1f, 0, 1) : Vector4(0, 0, 0, 1));
    }
    ASSERT_EQ(cf.transparent.size(), 1u);
    EXPECT_EQ(f.instances[cf.transparent[0].first].world[3].z, 3.f);
    EXPECT_FLOAT_EQ(f.instances[cf.transparent[0].first].glowFade.w, 0.4f);
    EXPECT_EQ(rs.stats().visibleRenderers, 3);
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndMainPrefersTheTag) {
    auto* ui = GameObject::Create("UICamera")->AddComponent<Camera>();
    ui->depth = 1;
    auto* back = GameObject::Create("Back")->AddComponent<Camera>();
    back->depth = -1;
    EXPECT_EQ(rs.cameras(), (std::vector<Camera*>{back, camera, ui}));
    // The depth is a plain field, so nothing announces the change; the list must still come back
    // in the new order on the next call.
    ui->depth = -2; // moved at run time, as the panel manager does
    EXPECT_EQ(rs.cameras().front(), ui);
    EXPECT_EQ(Camera::main(), ui); // lowest depth when none is tagged
    camera->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), camera);
    // Three cameras exist and one is now disabled, which leaves two views in the frame.
    back->enabled(false);
    EXPECT_EQ(rs.BuildFrame(200, 100).cameras.size(), 2u);
}

TEST_F(RenderSystemTest, ScreenPointsFollowTheLeftHandedAxes) {
    // Straight ahead is the centre; +X is to the right and +Y up on screen.
    Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 100, 1e-3);
    EXPECT_NEAR(centre.y, 50, 1e-3);
    // The z of a screen point is the distance ahead of the camera, here from -10 to 0, and not a
    // 0..1 depth value.
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, 101);
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 0}).y, 51);
    // Turned to look along +X, the camera sees +Z on its left.
    camera->transform()->rotation(Euler(0, 90, 0));
    camera->transform()->position({0, 0, 0});
    EXPECT_LT(camera->WorldToScreenPoint({5, 0, 1}).x, 99);
    // Round trip, perspective and orthographic, with a viewport rectangle.
    camera->rect = Rect(0.5f, 0, 0.5f, 1);
    // The camera is at the origin looking along +X, so p lies 7 units ahead and slightly to the
    // right. The screen point carries that distance in z, and ScreenToWorldPoint needs it to
    // recover the same point. With the viewport on the right half, screen x starts at 100 in both
    // projections.
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        Vector3 p(7, 1.5f, -0.5f);
        Vector3 s = camera->WorldToScreenPoint(p);
        EXPECT_GE(s.x, 100) << "inside the right half";
        Vector3 back = camera->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        EXPECT_NEAR(back.z, p.z, 1e-3);
    }
}

TEST_F(RenderSystemTest, MaterialChangesStayOnTheirRenderer) {
    auto belt = std::make_shared<Material>();
    MeshRenderer* a = Box({0, 0, 0}, belt);
    MeshRenderer* b = Box({1, 0, 0}, belt);
    // material() gives the renderer a copy of its own, while sharedMaterial() returns whatever it
    // currently uses without copying. That is why writing through the first leaves belt and the
    // other box unchanged.
    a->material()->mainTextureOffset = Vector2(0, 0.5f);
    EXPECT_EQ(belt->mainTextureOffset, Vector2(0, 0));
    EXPECT_EQ(b->sharedMaterial(), belt);
    EXPECT_NE(a->sharedMaterial(), belt);
    EXPECT_EQ(a->material(), a->material()); // one copy, kept
    // A clone starts with a copy of its own, not the original's.
    auto* clone = Instantiate(a);
    EXPECT_NE(clone->sharedMaterial(), a->sharedMaterial());
    EXPECT_EQ(clone->sharedMaterial()->mainTextureOffset, Vector2(0, 0.5f));
    // Assigning materials replaces the clone's private copy; the renderer then uses red itself and
    // not a copy of it.
    clone->materials({red});
    EXPECT_EQ(clone->sharedMaterials().size(), 1u);
    EXPECT_EQ(clone->sharedMaterial(), red);
}

TEST_F(RenderSystemTest, ParticlesBurstFadeAndStopOnScaledTime) {
    // Notes the first number that seed 7 yields, then seeds again. If the last draw in the first
    // part still gives that number, the effect took nothing from this generator in between.
    engine.random.InitState(7);
    float expected = engine.random.Range(0.f, 1.f);
    engine.random.InitState(7);

    GameObject* go = GameObject::Create("Sparks");
    // The object is inactive while the fields are set, because a system added to an active object
    // plays at once, with its default settings.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = 12;
    ps->duration = 0.5f;
    // Equal limits remove the randomness from the lifetime, so all twelve particles end together.
    ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
    go->SetActive(true); // plays on activation
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);
    Vector3 start = ps->particles()[0].position;
    engine.RunFrames(6);
    EXPECT_NE(ps->particles()[0].position, start);
    Time::timeScale(0); // paused: nothing moves or dies
    Vector3 frozen = ps->particles()[0].position;
    engine.RunFrames(60);
    EXPECT_EQ(ps->particles()[0].position, frozen);
    Time::timeScale(1);
    // Only unpaused frames age the particles: the 6 before the pause and these 30 must together
    // outlast the 0.5 s lifetime, while the 60 paused frames add nothing.
    engine.RunFrames(30);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying()); // one cycle, not looping, all gone
    EXPECT_FLOAT_EQ(engine.random.Range(0.f, 1.f), expected)
        << "effects must not draw from the game's generator";

    ps->loop = true;
    ps->emissionRate = 60;
    ps->Play();
    engine.RunFrames(120);
    EXPECT_TRUE(ps->isPlaying());
    // At 60 per second and 0.5 s of life about 30 particles are alive at a time, so a count above
    // 12 shows steady emission beyond a single burst.
    EXPECT_GT(ps->particleCount(), 12);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Stop ends playing at once; the frames give any particle still alive time to run out before
    // the count is checked.
    engine.RunFrames(60);
    EXPECT_EQ(ps->particleCount(), 0);
    go->SetActive(false);
    ps->playOnAwake = false;
    go->SetActive(true);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderSystemTest, PlayingAnEffectPlaysTheSystemsBelowItOnce) {
    // An explosion: a flash on the root, sparks below it, smoke below the sparks, and a
    // system on an inactive child that stays out of it.
    GameObject* root = GameObject::Create("Blast");
    // Gives each system a different burst, so a particle count tells which system played and how
    // often.
    auto make = [](GameObject* go, int burst) {
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->burstCount = burst;
        ps->Clear(false); // added to an active object, it has played once already
        return ps;
    };
    ParticleSystem* flash = make(root, 1);
    ParticleSystem* sparks = make(GameObject::Create("Sparks", root->transform()), 5);
    ParticleSystem* smoke = make(GameObject::Create("Smoke", sparks->transform()), 3);
    GameObject* spare = GameObject::Create("Spare", root->transform());
    ParticleSystem* hidden = make(spare, 4);
    // Deactivated only after it was set up, so its zero count below comes from Play passing over
    // inactive children.
    spare->SetActive(false);

    flash->Play();
    EXPECT_EQ(flash->particleCount(), 1);
    EXPECT_EQ(sparks->particleCount(), 5);
    EXPECT_EQ(smoke->particleCount(), 3);
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_FALSE(hidden->isPlaying());
    EXPECT_EQ(hidden->particleCount(), 0);

    // Stop and Clear reach down the hierarchy as Play does, including smoke two levels below.
    flash->Stop();
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_FALSE(smoke->isPlaying());
    flash->Clear();
    EXPECT_EQ(smoke->particleCount(), 0);

    sparks->Play(false); // the one system only
    EXPECT_EQ(sparks->particleCount(), 5);
    EXPECT_EQ(smoke->particleCount(), 0);
    EXPECT_EQ(flash->particleCount(), 0);
    // Empties the sparks so that the counts after the next start come from that start alone.
    sparks->Clear();

    // By name, as a clip event or a bound call does it; and activating the hierarchy
    // starts each playOnAwake system once, not once per ancestor.
    EXPECT_EQ(root->SendMessage("Play"), 1);
    EXPECT_EQ(smoke->particleCount(), 3);
    // Flash keeps playOnAwake off, so sparks and smoke start by themselves. If the start of sparks
    // also played smoke, smoke would hold 6 particles instead of 3. The bursts left from before
    // the deactivation do not add to the counts either.
    root->SetActive(false);
    smoke->playOnAwake = sparks->playOnAwake = true;
    root->SetActive(true);
    EXPECT_EQ(sparks->particleCount(), 5);
    EXPECT_EQ(smoke->particleCount(), 3);
}

TEST_F(RenderSystemTest, LinePointsAndBadIndices) {
    auto* line = GameObject::Create("Beam")->AddComponent<LineRenderer>();
    line->positionCount(2);
    line->SetPosition(1, {0, 0, 4});
    // Set after the point was stored: points are kept as given and interpreted when read, so the
    // object's position now shifts (0, 0, 4) to (1, 0, 4).
    line->useWorldSpace = false;
    line->transform()->position({1, 0, 0});
    EXPECT_EQ(line->WorldPositions()[1], Vector3(1, 0, 4));
    LogCapture log;
    // With two points the valid indices are 0 and 1. A bad index is logged and does not grow the
    // line.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_TRUE(log.Contains("LineRenderer.SetPosition on \"Beam\": index 2 is outside 0..1"));
    EXPECT_EQ(line->positionCount(), 2);
}

TEST_F(RenderSystemTest, AHeadlessEngineAttachesNoSurface) {
    std::string why;
    // A working surface is needed first; otherwise a refusal could come from the surface and not
    // from the engine being headless.
    auto surface = OffscreenSurface::Create(8, 8, &why);
    if (!surface) GTEST_SKIP() << "no offscreen OpenGL here: " << why;
    LogCapture log;
    EXPECT_FALSE(rs.Attach(std::move(surface)));
    EXPECT_FALSE(rs.drawing());
    EXPECT_TRUE(log.Contains("headless"));
    engine.RunFrames(2); // and frames run as before
}

TEST_F(RenderSystemTest, OnlyEnabledLightsAndTheLatestSettingsCount) {
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    auto* dim = GameObject::Create("Fill")->AddComponent<Light>();
    dim->intensity = 0.3f;
    dim->shadows = LightShadows::None;
    auto* lamp = GameObject::Create("Lamp")->AddComponent<Light>();
    lamp->lightType = LightType::Point;
    Box({0, 0, 0}, red);

    // L points into the frame data that BuildFrame returns by reference, so it is read before the
    // next build and fetched again after each change.
    const FrameLights* L = &rs.BuildFrame(200, 100).lights;
    EXPECT_EQ(L->directionalCount, 2);
    EXPECT_EQ(L->pointCount, 1);
    // An index into the directional lights, with -1 for none. The point light is counted
    // separately.
    EXPECT_EQ(L->shadowLight, 0); // the brighter sun casts the shadows
    sun->enabled(false);
    lamp->gameObject()->SetActive(false);
    L = &rs.BuildFrame(200, 100).lights;
    EXPECT_EQ(L->directionalCount, 1);
    EXPECT_EQ(L->pointCount, 0);
    EXPECT_EQ(L->shadowLight, -1) << "the remaining light casts no shadows";

    auto* menu = GameObject::Create("Menu sky")->AddComponent<RenderSettings>();
    menu->fogEnd = 50;
    auto* level = GameObject::Create("Level sky")->AddComponent<RenderSettings>();
    level->fogEnd = 300;
    // Both settings are active and the one added last wins; once it is inactive, the earlier one
    // applies again.
    EXPECT_EQ(rs.BuildFrame(200, 100).environment.fogEnd, 300);
    level->gameObject()->SetActive(false);
    EXPECT_EQ(rs.BuildFrame(200, 100).environment.fogEnd, 50);
}
