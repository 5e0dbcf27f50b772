#pragma once
// The GL renderer's insides, shared by its source files (GlRenderer.cpp: set-up,
// frame, read-back; GlScene.cpp: meshes, shadows, sky, lit batches; GlEffects.cpp:
// lines and particles). Not for use outside engine/render.
#include "engine/core/Math.h"
#include "engine/render/GlPacer.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"

#include "engine/render/Gl.h"

namespace pea {

class Mesh;
struct CameraFrame;
struct DrawBatch;

namespace glr {

// 16 bits of depth are plenty for the shadow map: its bias is tens of steps of them, and a
// software GL keeps the map in half the memory (2 MB at 1024 a side instead of 4).
inline constexpr GLint kShadowDepthFormat = GL_DEPTH_COMPONENT16;
/// The pixel type that goes with it: OpenGL ES (WebGL 2) takes no other for 16-bit depth.
inline constexpr GLenum kShadowDepthType = GL_UNSIGNED_SHORT;

inline void Uniform(GLint loc, const Matrix4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
inline void Uniform(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
inline void Uniform(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

struct LitProgram {
    GLuint id = 0;
    GLint viewProj, shadowVP, texST, color, tex, emission, smoothness, unlit, eye, ambSky, ambGround,
        dirCount, dirDir, dirColor, pointCount, pointPosRange, pointColor, shadowMap, shadowLight,
        shadowStrength, shadowTexel, softShadows, receiveShadows, fogOn, fogRange, fogColor;
    bool Build();
};

class GlRendererImpl final : public GlRenderer {
public:
    bool Init();
    ~GlRendererImpl() override;
    void Draw(const FrameData& frame, RenderSystem& system, uint32_t target, bool targetHasDepth,
              int msaaSamples) override;
    std::vector<uint8_t> ReadPixels(int& width, int& height) override;
    bool SavePng(const std::string& path) override;
    int drawCalls() const override { return m_drawCalls; }

private:
    /// Samples per pixel for a request (0: this renderer's default), within what the driver offers.
    int ChooseSamples(int asked) const;
    void EnsureTargets(int w, int h, int asked, uint32_t target, bool targetHasDepth);
    void ReleaseTargets();
    void ReportSamples(int granted);
    /// The framebuffer the cameras and passes draw into.
    GLuint SceneFramebuffer() const { return m_direct ? m_target : m_sceneFbo; }
    /// The framebuffer holding the finished image.
    GLuint ImageFramebuffer() const { return m_direct ? m_target : m_imageFbo ? m_imageFbo : m_sceneFbo; }
    void BindMesh(const Mesh* mesh);
    void BindInstances(uint32_t first);
    void DrawShadowMap(const FrameData& f);
    void DrawCamera(const FrameData& f, const CameraFrame& cf, RenderSystem& system);
    void DrawSky(const FrameData& f, const CameraFrame& cf);
    void DrawBatches(const FrameData& f, const CameraFrame& cf, const std::vector<DrawBatch>& batches,
                     bool transparent);
    void DrawLines(const CameraFrame& cf, RenderSystem& system);
    void DrawParticles(const CameraFrame& cf, RenderSystem& system);
    void RunPasses(RenderSystem& system, RenderPassStage stage, const RenderView& view);

    LitProgram m_lit;
    GLuint m_shadowProg = 0, m_skyProg = 0, m_particleProg = 0, m_lineProg = 0;
    GLint m_shadowVP = -1, m_skyInv = -1, m_skyTop = -1, m_skyHorizon = -1, m_skyGround = -1, m_skySun = -1,
          m_skySunColor = -1, m_skyHasSun = -1;
    GLint m_partVP = -1, m_partRight = -1, m_partUp = -1, m_partTex = -1, m_partTextured = -1, m_lineVP = -1,
          m_lineTex = -1;
    GLuint m_instanceVbo = 0, m_emptyVao = 0, m_particleVao = 0, m_particleVbo = 0, m_lineVao = 0,
           m_lineVbo = 0;
    GLuint m_shadowFbo = 0, m_shadowTex = 0;
    int m_shadowSize = 0; // texels a side of m_shadowTex's storage
    // With one sample and a target that has a depth buffer of its own (the window), the scene is
    // drawn straight into the target (m_direct) and none of the buffers below exist. Otherwise it
    // is drawn into m_sceneFbo: its colour is m_imageTex itself with one sample, else the
    // multisampled m_sceneColor, resolved into m_imageTex through m_imageFbo (0 with one sample);
    // the image is then copied to the target.
    bool m_direct = false;
    GLuint m_target = 0;
    GLuint m_sceneFbo = 0, m_sceneColor = 0, m_sceneDepth = 0;
    GLuint m_imageFbo = 0, m_imageTex = 0;
    int m_width = 0, m_height = 0, m_samples = 0;
    int m_grantedSamples = 0; // as the driver made them, for the log line
    bool m_softwareGl = false;
    GlPacer m_pacer; // on a software GL only
    bool m_haveImage = false;
    int m_drawCalls = 0;
    std::vector<float> m_scratch;
};
} // namespace glr
} // namespace pea
