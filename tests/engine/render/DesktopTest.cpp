// The desktop loop end to end: a window, a few frames, a screenshot on disk; the
// window's fullscreen key kept for the next start.
// Needs a display (xvfb-run) or SDL's offscreen video driver; skipped when neither works.
#include "engine/render/Desktop.h"
#include "engine/core/DesktopSettings.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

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

// F11 in the window is the player's choice as much as the settings dialog's switch:
// the settings file keeps it. The state the window opened in is not a choice.
TEST(Desktop, TheFullscreenKeyIsKeptInTheDesktopSettings) {
    namespace fs = std::filesystem;
    WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.vsync = false;
    options.fullscreen = true; // as the settings file below opens it
    std::string why;
    auto window = Window::Create(options, &why);
    if (!window) GTEST_SKIP() << "no window can be opened here: " << why;
    EngineConfig config;
    config.headless = false;
    Engine engine(config);
    fs::path dir = fs::temp_directory_path() / ("pea-fullscreen-key-" + std::to_string(::getpid()));
    engine.desktopSettingsPath = (dir / "settings.ini").string();
    engine.desktopSettings.fullscreen = true;
    engine.controls.settings.cameraSensitivity = 2; // the rest of the file is written as it is
    RenderSystem& render = engine.System<RenderSystem>();
    ASSERT_TRUE(render.Attach(std::move(window)));
    auto pressF11 = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
        engine.RunFrames(1);
    };
    engine.RunFrames(2);
    ASSERT_TRUE(engine.screen.fullScreen);
    EXPECT_FALSE(fs::exists(engine.desktopSettingsPath)) << "opening fullscreen writes nothing";

    pressF11();
    ASSERT_FALSE(engine.screen.fullScreen) << "F11 left fullscreen";
    DesktopSettings saved = DesktopSettings::Load(engine.desktopSettingsPath);
    EXPECT_FALSE(saved.fullscreen);
    EXPECT_EQ(saved.controls.cameraSensitivity, 2);

    pressF11();
    ASSERT_TRUE(engine.screen.fullScreen);
    EXPECT_TRUE(DesktopSettings::Load(engine.desktopSettingsPath).fullscreen)
        << "the next start opens fullscreen";
    render.Detach();
    fs::remove_all(dir);
}
