#pragma once
// The render module's engine system: it knows every enabled camera, renderer,
// light, particle system and line, simulates particles in the Animate phase and,
// when a GL surface is attached (a window, or an offscreen context in tests),
// draws the frame in the Render phase. Headless runs attach no surface, so the
// system then only keeps its lists and never touches SDL video or GL.
//
// Frame, when drawing: shadow map of the main directional light; then for each
// camera by depth: clear (sky gradient, colour or depth), opaque batches
// (instanced per mesh and material), particles, lines and transparent objects
// back to front, then the passes registered for cameras; then screen overlay
// passes; then the multisampled image is resolved and shown.
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pea {

class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;
class LineRenderer;
class RenderSettings;
class GlSurface;
class GlRenderer;
class FrameBuilder;
struct FrameData;

/// What a render pass draws into: matrices convert engine world space to GL clip
/// space (handedness already handled), the viewport is in framebuffer pixels.
struct RenderView {
    /// The camera just drawn; null for screen overlay passes.
    const Camera* camera = nullptr;
    Matrix4 view{1};
    Matrix4 projection{1};
    Matrix4 viewProjection{1};
    /// Pixels, origin bottom-left (the camera's rect, or the whole screen for overlays).
    Rect viewport;
    int screenWidth = 0, screenHeight = 0;
};

enum class RenderPassStage {
    /// After each camera's scene, inside that camera's viewport, with its depth
    /// buffer (depth test on, depth writes on, no blending, no culling on entry).
    AfterCamera,
    /// Once per frame after every camera, over the whole screen: the projection
    /// maps pixels (origin bottom-left) to clip space; depth test off, alpha blending on.
    ScreenOverlay,
};
/// Runs on the render thread with the GL context current; may change any GL
/// state except the bound framebuffer, which it must leave as it found it.
using RenderPassFn = std::function<void(const RenderView&)>;

class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    /// Before the other modules' Input, so the window's pointer events are queued for the UI.
    int Order() const override { return -100; }
    void Input() override;
    void Animate(float dt) override;
    void Render() override;
    void EndFrame() override;

    // --- lists, kept by the components themselves (OnEnable / OnDisable) ---
    void Register(Camera* c);
    void Unregister(Camera* c);
    void Register(MeshRenderer* r);
    void Unregister(MeshRenderer* r);
    void Register(Light* l);
    void Unregister(Light* l);
    void Register(ParticleSystem* p);
    void Unregister(ParticleSystem* p);
    void Register(LineRenderer* l);
    void Unregister(LineRenderer* l);
    void Register(RenderSettings* s);
    void Unregister(RenderSettings* s);
    /// Enabled cameras in draw order (depth, then enabling order).
    const std::vector<Camera*>& cameras();
    const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
    const std::vector<Light*>& lights() const { return m_lights; }
    /// The most recently enabled settings (a level loaded beside the start scene brings its own).
    RenderSettings* settings() const { return m_settings.empty() ? nullptr : m_settings.back(); }

    // --- passes (the UI draws its canvases here) ---
    /// Adds a pass; lower `order` runs first within a stage. Returns an id for RemovePass.
    int AddPass(RenderPassStage stage, int order, RenderPassFn fn);
    void RemovePass(int id);

    // --- drawing surface ---
    /// Attaches a GL surface (its context current) and starts drawing each frame.
    /// Refused (false, with an error line) on a headless engine or when GL 3.3 is missing.
    bool Attach(std::unique_ptr<GlSurface> surface);
    /// Drops the surface and every GL object made for it.
    void Detach();
    GlSurface* surface() const { return m_surface.get(); }
    bool drawing() const { return m_gl != nullptr; }
    /// Samples per pixel of the scene image (1 turns anti-aliasing off, 0 lets the renderer choose:
    /// 4 on a graphics card, 1 on a software GL); applies from the next frame. Each sample costs a
    /// colour and a depth value per pixel (4 samples at 1280x720 hold 29 MB), and a software GL
    /// draws every one on the CPU; it also offers only 4, so it turns a request for 2 into 4.
    int msaaSamples = 0;
    /// Texels along each side of the shadow map; applies from the next frame. The shadow box spans
    /// about what the camera sees, so a map about as wide as the window's height gives roughly a
    /// texel a pixel: 1024 (4 MB) suits 720p, where 2048 held 16 MB.
    static constexpr int kShadowMapSize = 1024, kMinShadowMapSize = 256, kMaxShadowMapSize = 4096;
    int shadowMapSize = kShadowMapSize;

    /// Writes the next drawn frame to a PNG file at the end of its Render phase.
    void RequestScreenshot(std::string path);
    /// The last drawn frame as RGBA8 rows, bottom row first; empty when nothing was drawn.
    std::vector<uint8_t> ReadPixels(int& width, int& height) const;

    /// A world-space line drawn this frame only (debug views: navmesh, paths).
    void DrawLine(const Vector3& a, const Vector3& b, Color color);

    /// The window asked to close (its close button, or the platform quitting).
    bool quitRequested() const { return m_quit; }
    void RequestQuit() { m_quit = true; }

    struct Stats {
        int cameras = 0;
        int visibleRenderers = 0;
        int drawCalls = 0;
        int instances = 0;
    };
    /// Figures of the last built frame.
    const Stats& stats() const { return m_stats; }

    /// Builds the frame's draw lists for a screen of the given size (no GL, see FrameBuilder);
    /// the renderer draws from it. Public for benchmarks and tests.
    const FrameData& BuildFrame(int screenWidth, int screenHeight);

    struct Pass {
        int id;
        RenderPassStage stage;
        int order;
        RenderPassFn fn;
    };
    const std::vector<Pass>& passes() const { return m_passes; }

    struct DebugLine {
        Vector3 a, b;
        Color color;
    };
    const std::vector<DebugLine>& debugLines() const { return m_debugLines; }
    const std::vector<ParticleSystem*>& particleSystems() const { return m_particles; }
    const std::vector<LineRenderer*>& lineRenderers() const { return m_lines; }

private:
    std::vector<Camera*> m_cameras;
    std::vector<MeshRenderer*> m_renderers;
    std::vector<Light*> m_lights;
    std::vector<ParticleSystem*> m_particles;
    std::vector<LineRenderer*> m_lines;
    std::vector<RenderSettings*> m_settings;
    std::vector<Pass> m_passes;
    int m_nextPassId = 1;
    std::vector<DebugLine> m_debugLines;

    std::unique_ptr<GlSurface> m_surface;
    std::unique_ptr<GlRenderer> m_gl;
    std::unique_ptr<FrameData> m_frame;
    std::unique_ptr<FrameBuilder> m_builder;
    std::string m_screenshotPath;
    Stats m_stats;
    bool m_quit = false;
};

} // namespace pea
