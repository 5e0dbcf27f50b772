#pragma once
// An offscreen OpenGL 3.3 surface through EGL (Mesa's surfaceless platform, so
// no display is needed): tests render known scenes with it and check pixels,
// and tools can make pictures on a server.
#include "engine/render/GlSurface.h"

#include <memory>
#include <string>

namespace pea {

class OffscreenSurface final : public GlSurface {
public:
    /// A `width` × `height` surface, or null when no EGL/GL 3.3 can be had here;
    /// `why` then says what was missing.
    static std::unique_ptr<OffscreenSurface> Create(int width, int height, std::string* why = nullptr);
    ~OffscreenSurface() override;

    bool MakeCurrent() override;
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    uint32_t framebuffer() const override { return m_fbo; }

private:
    OffscreenSurface() = default;
    void* m_display = nullptr;
    void* m_context = nullptr;
    int m_width = 0, m_height = 0;
    uint32_t m_fbo = 0, m_color = 0;
};

} // namespace pea
