#pragma once
// The OpenGL 3.3 side of the renderer: shaders, GPU copies of meshes, the shadow
// map, the multisampled scene image and the draws of a built frame. Exists only
// while a context is attached to the render system; never used headless.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pea {

struct FrameData;
class RenderSystem;

class GlRenderer {
public:
    /// Needs a current GL 3.3 core context; null with an error line otherwise.
    static std::unique_ptr<GlRenderer> Create();
    virtual ~GlRenderer() = default;
    /// Draws the frame (cameras, then passes) and puts the image into `targetFramebuffer`. A target
    /// with a depth buffer of its own (`targetHasDepth`) is drawn into directly when there is one
    /// sample a pixel, with no image of the renderer's own in between.
    virtual void Draw(const FrameData& frame, RenderSystem& system, uint32_t targetFramebuffer,
                      bool targetHasDepth, int msaaSamples) = 0;
    /// The last drawn image, RGBA8, bottom row first. Drawn straight into a window, it is the
    /// window's back buffer: read it before the frame is shown.
    virtual std::vector<uint8_t> ReadPixels(int& width, int& height) = 0;
    /// Writes the last drawn image as a PNG; false with an error line on failure.
    virtual bool SavePng(const std::string& path) = 0;
    virtual int drawCalls() const = 0;
};

} // namespace pea
