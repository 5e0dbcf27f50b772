// The desktop loop end to end: a window, a few frames, a screenshot on disk.
// Needs a display (xvfb-run) or SDL's offscreen video driver; skipped when neither works.
#include "engine/render/Desktop.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace pea;

TEST(Desktop, ScreenshotOfTheLastFrame) {
    DesktopOptions options;
    options.window.width = 320;
    options.window.height = 180;
    options.window.vsync = false;
    {
        std::string why;
        if (!Window::Create(options.window, &why)) GTEST_SKIP() << "no window can be opened here: " << why;
    }
    EngineConfig config;
    config.headless = false;
    Engine engine(config);
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    cam->GetComponent<Camera>()->backgroundColor = Color(0, 0, 1);
    cam->transform()->position({0, 0, -3});
    auto* cube = GameObject::Create("Cube")->AddComponent<MeshRenderer>();
    auto white = std::make_shared<Material>();
    white->unlit = true;
    cube->materials({white});

    auto path = (std::filesystem::temp_directory_path() / "pea-desktop-test.png").string();
    options.frames = 3;
    options.screenshotPath = path;
    ASSERT_EQ(RunDesktop(engine, options), 0);
    EXPECT_EQ(engine.time.frameCount, 3);
    EXPECT_FALSE(engine.System<RenderSystem>().drawing()) << "the window is gone after the run";

    auto shot = Texture2D::LoadFile(path);
    ASSERT_TRUE(shot);
    ASSERT_GE(shot->width(), 320); // more on a high-DPI screen
    Color centre = shot->GetPixel(shot->width() / 2, shot->height() / 2);
    Color corner = shot->GetPixel(1, 1);
    EXPECT_GT(centre.r, 0.9f) << "the white cube in the middle";
    EXPECT_LT(corner.r, 0.1f);
    EXPECT_GT(corner.b, 0.9f) << "the blue background at the edge";
    std::filesystem::remove(path);
}
