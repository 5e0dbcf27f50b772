#pragma once
// Something the renderer can draw into with an OpenGL 3.3 core context: the
// desktop window, or an offscreen context for tests and tools.
#include <cstdint>

namespace pea {

class Engine;

class GlSurface {
public:
    virtual ~GlSurface() = default;
    /// Makes the context current on this thread; false if it cannot be.
    virtual bool MakeCurrent() = 0;
    /// Shows the finished frame (swaps buffers); offscreen surfaces do nothing.
    virtual void Present() {}
    /// Drawable size in pixels (on high-DPI screens larger than the window's size in points).
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// The framebuffer the finished image goes to (0 for a window's own).
    virtual uint32_t framebuffer() const { return 0; }
    /// The framebuffer has a depth and stencil buffer of its own, so a frame with one sample a
    /// pixel can be drawn straight into it.
    virtual bool hasDepth() const { return false; }
    /// Turns platform events into engine input (Input phase). Returns false when asked to quit.
    virtual bool PollEvents(Engine&) { return true; }
};

} // namespace pea
