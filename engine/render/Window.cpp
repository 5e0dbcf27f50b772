#include "engine/render/Window.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SdlInput.h"
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <cstring>
#include <string_view>

namespace pea {

namespace {

void SetIcon(SDL_Window* window, const std::string& path) {
    auto picture = Texture2D::LoadFile(path);
    if (!picture) return; // already reported; the window keeps the system's icon
    const int w = picture->width(), h = picture->height();
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        Log::Error("window icon {}: {}", path, SDL_GetError());
        return;
    }
    // Our pictures keep their rows bottom to top; SDL wants them top to bottom.
    const std::vector<uint8_t>& px = picture->pixels();
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(icon->pixels) + size_t(y) * icon->pitch,
                    &px[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& o, std::string* why) {
    auto fail = [&](std::string reason) -> std::unique_ptr<Window> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    // Touches come as fingers; the UI must not see each one twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return fail(std::string("no display: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0. The canvas's size is the page's to set (it fills the window),
    // and the browser's animation frame paces the drawing.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With one sample a pixel the scene is drawn straight into the window, which then needs a
    // depth and stencil buffer; with more, into multisampled buffers of the renderer's own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> w(new Window());
    w->m_input = std::make_unique<SdlInput>();
    w->m_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
    if (!w->m_window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    if (!o.iconPath.empty()) SetIcon(w->m_window, o.iconPath);
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    w->m_fullscreen = o.fullscreen;
#ifndef __EMSCRIPTEN__
    int depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    w->m_hasDepth = depth >= 24 && stencil >= 8;
    w->SetVsync(o.vsync);
#else
    w->m_hasDepth = true; // asked for above; WebGL gives what it is asked for or no context
#endif
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w->m_window, &dw, &dh);
    Log::Info("window: {}x{} pixels on the {} video driver", dw, dh, SDL_GetCurrentVideoDriver());
    return w;
}

Window::~Window() {
    m_input.reset(); // closes its game controller while SDL is still up
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool Window::invisible() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "offscreen";
}

bool Window::MakeCurrent() { return SDL_GL_MakeCurrent(m_window, m_context) == 0; }
void Window::Present() { SDL_GL_SwapWindow(m_window); }

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}
int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m_fullscreen = on;
}

void Window::SetVsync(bool on) {
    // Adaptive vsync where offered (a late frame tears instead of halving the rate).
    if (!on) SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
}

bool Window::PollEvents(Engine& engine) {
    // The settings dialog's fullscreen switch.
    if (engine.screen.fullScreenChanged) {
        engine.screen.fullScreenChanged = false;
        if (engine.screen.fullScreen != m_fullscreen) SetFullscreen(engine.screen.fullScreen);
    }
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    m_input->SetSizes(ww, wh, dw, dh);
    m_input->BeginEvents(engine);
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) keepRunning = false;
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 ||
             (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            SetFullscreen(!m_fullscreen);
            continue;
        }
        m_input->Handle(e, engine);
    }
    // The cursor hides (and stays put) while the right button turns the camera.
    if (engine.mouse.rightHeld != m_turning) {
        m_turning = engine.mouse.rightHeld;
        SDL_SetRelativeMouseMode(m_turning ? SDL_TRUE : SDL_FALSE);
    }
    engine.screen.fullScreen = m_fullscreen;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        engine.screen.dpi = ddpi;
    return keepRunning;
}

} // namespace pea
