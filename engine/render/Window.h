#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (through libepoxy),
// resizable, high-DPI aware, with vsync and a fullscreen toggle (F11 or
// Alt+Enter). Its events become engine input in the Input phase (see SdlInput).
#include "engine/render/GlSurface.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace pea {

class SdlInput;

struct WindowOptions {
    std::string title = "Pea Party";
    /// A PNG for the title bar and task switcher; empty or unreadable: the system's own.
    std::string iconPath;
    /// Size in screen points (the drawable may have more pixels on high-DPI screens).
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
};

class Window final : public GlSurface {
public:
    /// Opens the window; null, with the reason in `why`, when there is no display or no GL 3.3.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* why = nullptr);
    ~Window() override;

    bool MakeCurrent() override;
    void Present() override;
    int width() const override;
    int height() const override;
    bool PollEvents(Engine& engine) override;

    bool fullscreen() const { return m_fullscreen; }
    /// SDL found no display and fell back to drawing into memory: nobody can see the window.
    bool invisible() const;
    bool hasDepth() const override { return m_hasDepth; }
    void SetFullscreen(bool on);
    void SetVsync(bool on);

private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
    bool m_hasDepth = false; // the context's own framebuffer has depth and stencil
    bool m_turning = false;
    std::unique_ptr<SdlInput> m_input;
};

} // namespace pea
