// Renders small scenes offscreen (Mesa through EGL, no display needed) and checks
// pixels. Where no GL can be had the tests say so and are skipped.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Resources.h"

#include "OffscreenWorld.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace pea;

namespace {

constexpr int kW = 160, kH = 120;

struct Pixel {
    int r, g, b;
    int luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

struct RenderPixelTest : test::OffscreenWorld {
    void SetUp() override {
        std::string why;
        if (!Open(kW, kH, why)) GTEST_SKIP() << "no offscreen OpenGL here: " << why;
    }
    void Frame() {
        if (const char* dump = std::getenv("PEA_RENDER_TEST_PNG"))
            rs->RequestScreenshot(std::string(dump) + std::to_string(engine.time.frameCount + 1) + ".png");
        OffscreenWorld::Frame();
    }
    Pixel At(int x, int y) const {
        const uint8_t* p = RGBA(x, y);
        return {p[0], p[1], p[2]};
    }
    Pixel AtWorld(const Camera* cam, Vector3 world) const {
        Vector3 s = cam->WorldToScreenPoint(world);
        return At(int(s.x), int(s.y));
    }
};

// A cube turned 45° so the camera sees two of its sides, lit from the +X side, on a floor.
struct CubeScene {
    Camera* camera;
    Light* sun;
    MeshRenderer* cube;
    explicit CubeScene(Color background) {
        GameObject* camObj = GameObject::Create("Camera");
        camera = camObj->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = background;
        camera->fieldOfView = 50;
        camObj->transform()->position({0, 1.6f, -4.5f});
        camObj->transform()->LookAt(Vector3(0, 0.3f, 0));

        GameObject* sunObj = GameObject::Create("Sun");
        sun = sunObj->AddComponent<Light>();
        sun->shadowStrength = 1;
        sunObj->transform()->rotation(LookRotation(Vector3(-1, -0.6f, 0.2f)));

        GameObject* settings = GameObject::Create("Settings");
        settings->AddComponent<RenderSettings>()->fog = false;

        GameObject* floor = GameObject::Create("Floor");
        floor->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Plane;
        floor->GetComponent<MeshRenderer>()->materials({Material::Default()});

        GameObject* cubeObj = GameObject::Create("Cube");
        cube = cubeObj->AddComponent<MeshRenderer>();
        auto red = std::make_shared<Material>();
        red->color = Color(0.9f, 0.3f, 0.2f);
        cube->materials({red});
        cubeObj->transform()->position({0, 0.5f, 0});
        cubeObj->transform()->rotation(Euler(0, 45, 0));
    }
};

} // namespace

TEST_F(RenderPixelTest, LitFaceShadowAndClearColour) {
    CubeScene scene(Color(0.2f, 0.4f, 0.6f));
    Frame();

    // The top-left corner is above the floor's horizon: the clear colour, exactly.
    Pixel corner = At(2, kH - 3);
    EXPECT_NEAR(corner.r, 51, 1);
    EXPECT_NEAR(corner.g, 102, 1);
    EXPECT_NEAR(corner.b, 153, 1);

    // The side facing +X (toward the light) is brighter than the side facing -X.
    const float h = 0.3536f; // face centres of a 1 m cube turned 45°
    Pixel lit = AtWorld(scene.camera, {h, 0.5f, -h});
    Pixel dark = AtWorld(scene.camera, {-h, 0.5f, -h});
    EXPECT_GT(lit.r, 60);
    EXPECT_GT(lit.luma(), dark.luma() + 25) << "lit " << lit.luma() << " dark " << dark.luma();
    EXPECT_GT(lit.r, lit.b); // it is still the red cube

    // The cube's shadow falls on the floor away from the light.
    Pixel floorShadow = AtWorld(scene.camera, {-1.3f, 0, 0.3f});
    Pixel floorLit = AtWorld(scene.camera, {1.6f, 0, -0.5f});
    EXPECT_GT(floorLit.luma(), floorShadow.luma() + 25)
        << "floor lit " << floorLit.luma() << " shadowed " << floorShadow.luma();

    // A disabled light lights nothing: the lit side loses its light.
    scene.sun->enabled(false);
    Frame();
    Pixel unlit = AtWorld(scene.camera, {h, 0.5f, -h});
    EXPECT_LT(unlit.luma() + 25, lit.luma());

    // A disabled renderer is not drawn: the floor shows where the cube was.
    scene.sun->enabled(true);
    scene.cube->enabled(false);
    Frame();
    Pixel gone = AtWorld(scene.camera, {h, 0.5f, -h});
    EXPECT_LT(gone.r, gone.g + 20) << "expected the grey floor, found " << gone.r << "," << gone.g << ","
                                   << gone.b;
}

TEST_F(RenderPixelTest, PassesRunAfterTheirCameraAndOverTheScreen) {
    CubeScene scene(Color(0.2f, 0.4f, 0.6f));
    scene.camera->rect = Rect(0, 0, 0.5f, 1); // the left half
    std::vector<std::string> calls;
    RenderView seen;
    rs->AddPass(RenderPassStage::ScreenOverlay, 0, [&](const RenderView& v) {
        calls.push_back("overlay");
        // A green square in the top-right corner, in overlay pixels.
        glEnable(GL_SCISSOR_TEST);
        glScissor(kW - 10, kH - 10, 10, 10);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        EXPECT_EQ(v.camera, nullptr);
        EXPECT_EQ(v.viewport, Rect(0, 0, kW, kH));
        Vector4 corner = v.viewProjection * Vector4(kW, kH, 0, 1);
        EXPECT_NEAR(corner.x / corner.w, 1, 1e-5);
        EXPECT_NEAR(corner.y / corner.w, 1, 1e-5);
    });
    int late = rs->AddPass(RenderPassStage::AfterCamera, 5,
                           [&](const RenderView&) { calls.push_back("camera late"); });
    rs->AddPass(RenderPassStage::AfterCamera, 1, [&](const RenderView& v) {
        calls.push_back("camera");
        seen = v;
    });
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"camera", "camera late", "overlay"}));
    EXPECT_EQ(seen.camera, scene.camera);
    EXPECT_EQ(seen.viewport, Rect(0, 0, kW / 2, kH));
    EXPECT_EQ(seen.viewProjection, scene.camera->viewProjectionMatrix());
    Pixel green = At(kW - 5, kH - 5);
    EXPECT_EQ(green.g, 255);
    EXPECT_EQ(green.r, 0);
    // Outside every camera's rect the frame stays black.
    Pixel outside = At(kW - 5, 5);
    EXPECT_EQ(outside.luma(), 0);

    rs->RemovePass(late);
    calls.clear();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"camera", "overlay"}));
}

// A model file's mesh is read only by the renderer: its CPU copy goes once the GPU has it,
// and a new GL context (the old one, and the GPU copy with it, gone) reads the file again.
TEST_F(RenderPixelTest, AModelsMeshLeavesTheCpuOnceDrawnAndComesBackForANewContext) {
    CubeScene scene(Color(0.2f, 0.4f, 0.6f));
    scene.cube->model = Resources::Load<Model>("Models/Characters/Bean");
    ASSERT_TRUE(scene.cube->model && !scene.cube->model->fallback);
    const Mesh* mesh = scene.cube->sharedMesh().get();
    const size_t vertices = mesh->vertices.size();
    const Mesh::SubMesh whole = mesh->Part(mesh->subMeshes.size());
    ASSERT_GT(vertices, 0u);
    Frame();
    const std::vector<uint8_t> first = pixels;
    EXPECT_TRUE(mesh->released());
    EXPECT_TRUE(mesh->vertices.empty());
    EXPECT_EQ(mesh->Part(mesh->subMeshes.size()).indexCount, whole.indexCount); // draws stay whole

    rs->Detach();
    std::string why;
    ASSERT_TRUE(Open(kW, kH, why)) << why;
    Frame();
    EXPECT_EQ(pixels, first);
    EXPECT_TRUE(mesh->released()); // read again, uploaded, and let go again
    // An edit starts from the whole copy.
    const_cast<Mesh*>(mesh)->Changed();
    EXPECT_EQ(mesh->vertices.size(), vertices);
}

// So does a picture's, as long as nobody edited it; asking for its pixels decodes the file again.
TEST_F(RenderPixelTest, APicturesPixelsLeaveTheCpuOnceDrawnAndAreReadAgainWhenAskedFor) {
    CubeScene scene(Color(0.2f, 0.4f, 0.6f));
    auto sand = Resources::Load<Texture2D>("Textures/Sand");
    ASSERT_TRUE(sand);
    const Color texel = sand->GetPixel(7, 11);
    auto edited = std::make_shared<Texture2D>(4, 4, Color::green()); // made in code: stays
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
    a->mainTexture = sand;
    b->mainTexture = edited;
    scene.cube->materials({a, b});
    Frame();
    EXPECT_TRUE(sand->released());
    EXPECT_FALSE(edited->released());
    EXPECT_EQ(sand->GetPixel(7, 11), texel);
    EXPECT_FALSE(sand->released());
}
