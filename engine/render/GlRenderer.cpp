#include "engine/render/GlRendererImpl.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipSpace.h"
#include "engine/render/FrameData.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlProgram.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shaders.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// WebGL names its renderer only through an extension; a browser without a GPU draws on the
// CPU with SwiftShader (or the system's llvmpipe).
// The body is JavaScript, which the formatter would respace.
// clang-format off
EM_JS(int, WebGlOnCpuJs, (), {
    var ext = GLctx && GLctx.getExtension('WEBGL_debug_renderer_info');
    var name = ext ? String(GLctx.getParameter(ext.UNMASKED_RENDERER_WEBGL)) : '';
    return ['SwiftShader', 'llvmpipe', 'softpipe'].some(function(n) { return name.indexOf(n) >= 0; }) ? 1 : 0;
});
// clang-format on
#endif

namespace pea::glr {

bool GlRendererImpl::Init() {
#ifndef __EMSCRIPTEN__ // a WebGL 2 context is OpenGL ES 3.0, or there is none
    if (epoxy_gl_version() < 33) {
        Log::Error("render: OpenGL 3.3 is needed, this context offers {}.{}", epoxy_gl_version() / 10,
                   epoxy_gl_version() % 10);
        return false;
    }
#endif
    // A software rasteriser draws every sample on the CPU and keeps it in main memory.
#ifdef __EMSCRIPTEN__
    m_softwareGl = WebGlOnCpuJs() != 0;
    // The pacer's unbounded client waits are not WebGL's to give; the browser paces its frames.
#else
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    m_softwareGl = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                   name.find("SWR") != std::string::npos || name.find("swrast") != std::string::npos;
    m_pacer.SetEnabled(m_softwareGl);
#endif
    if (!m_lit.Build()) return false;
    m_shadowProg = gl::LinkProgram(shaders::kShadowVertex, shaders::kShadowFragment, "shadow");
    m_skyProg = gl::LinkProgram(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
    m_particleProg = gl::LinkProgram(shaders::kParticleVertex, shaders::kParticleFragment, "particle");
    m_lineProg = gl::LinkProgram(shaders::kLineVertex, shaders::kLineFragment, "line");
    if (!m_shadowProg || !m_skyProg || !m_particleProg || !m_lineProg) return false;
    m_shadowVP = glGetUniformLocation(m_shadowProg, "uViewProj");
    m_skyInv = glGetUniformLocation(m_skyProg, "uInvViewProj");
    m_skyTop = glGetUniformLocation(m_skyProg, "uTop");
    m_skyHorizon = glGetUniformLocation(m_skyProg, "uHorizon");
    m_skyGround = glGetUniformLocation(m_skyProg, "uGround");
    m_skySun = glGetUniformLocation(m_skyProg, "uSunDir");
    m_skySunColor = glGetUniformLocation(m_skyProg, "uSunColor");
    m_skyHasSun = glGetUniformLocation(m_skyProg, "uHasSun");
    m_partVP = glGetUniformLocation(m_particleProg, "uViewProj");
    m_partRight = glGetUniformLocation(m_particleProg, "uRight");
    m_partUp = glGetUniformLocation(m_particleProg, "uUp");
    m_partTex = glGetUniformLocation(m_particleProg, "uTex");
    m_partTextured = glGetUniformLocation(m_particleProg, "uTextured");
    m_lineVP = glGetUniformLocation(m_lineProg, "uViewProj");
    m_lineTex = glGetUniformLocation(m_lineProg, "uTex");

    glGenBuffers(1, &m_instanceVbo);
    glGenVertexArrays(1, &m_emptyVao);

    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleVbo);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)(a * 4 * sizeof(float)));
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &m_lineVao);
    glGenBuffers(1, &m_lineVbo);
    glBindVertexArray(m_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_lineVbo);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(7 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &m_shadowTex);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    // At the default size; a frame that asks for another size reallocates it (DrawShadowMap).
    m_shadowSize = RenderSystem::kShadowMapSize;
    glTexImage2D(GL_TEXTURE_2D, 0, kShadowDepthFormat, m_shadowSize, m_shadowSize, 0, GL_DEPTH_COMPONENT,
                 kShadowDepthType, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
    const GLenum none = GL_NONE; // glDrawBuffer is the desktop's alone
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("render: the shadow map framebuffer is incomplete");
        return false;
    }
    return true;
}

// Also runs after a failed Init, when some names are still 0; the glDelete calls skip those. The
// counts passed must match the arrays above them.
GlRendererImpl::~GlRendererImpl() {
    m_pacer.EndFrame();
    GLuint programs[] = {m_lit.id, m_shadowProg, m_skyProg, m_particleProg, m_lineProg};
    for (GLuint p : programs)
        if (p) glDeleteProgram(p);
    GLuint buffers[] = {m_instanceVbo, m_particleVbo, m_lineVbo};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {m_emptyVao, m_particleVao, m_lineVao};
    glDeleteVertexArrays(3, vaos);
    glDeleteFramebuffers(1, &m_shadowFbo);
    glDeleteTextures(1, &m_shadowTex);
    ReleaseTargets();
}

int GlRendererImpl::ChooseSamples(int asked) const {
    // Unasked, a software GL draws one sample a pixel: it supports only 4 beyond that, which costs
    // 30 MB and most of the frame time at 720p, where a graphics card hardly notices them.
    int samples = asked > 0 ? asked : m_softwareGl ? 1 : 4;
    // Starts at 1 so that a query that writes nothing still leaves a usable limit.
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request of 8 where the driver offers 4 gives 4. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    return std::clamp(samples, 1, std::max(1, int(maxSamples)));
}

// Brings the targets in line with the frame's size, sample count and destination, and returns
// early when nothing changed. It compares the count asked for, not the one granted: if the driver
// turns 2 into 4, m_samples stays 2 and the next frame does not rebuild.
void GlRendererImpl::EnsureTargets(int w, int h, int asked, uint32_t target, bool targetHasDepth) {
    const int samples = ChooseSamples(asked);
    const bool direct = samples == 1 && targetHasDepth;
    // Stored before the early return, because the caller may pass another framebuffer at the same
    // size, and direct drawing goes to m_target.
    m_target = target;
    if (w == m_width && h == m_height && samples == m_samples && direct == m_direct && (direct || m_sceneFbo))
        return;
    m_width = w, m_height = h, m_samples = samples, m_direct = direct;
    if (direct) {
        // The window's own buffers serve: an image and a depth buffer of ours would be two more
        // copies of the screen (7 MB at 720p, in main memory on a software GL).
        ReleaseTargets();
        ReportSamples(1);
        return;
    }
    // The names are made once and kept over a resize; the storage calls below replace what they
    // hold. After ReleaseTargets they are 0 and are made anew.
    if (!m_sceneFbo) {
        glGenFramebuffers(1, &m_sceneFbo);
        glGenRenderbuffers(1, &m_sceneDepth);
        glGenTextures(1, &m_imageTex);
    }
    // The finished image: a plain texture (the screenshot and ReadPixels read it).
    glBindTexture(GL_TEXTURE_2D, m_imageTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // With one sample the scene is drawn straight into the image; with more, into
    // multisampled buffers that are resolved into it.
    if (samples > 1) {
        // These two exist only with several samples, so they may be absent although m_sceneFbo is
        // there, as after a change from 1 sample to 4.
        if (!m_sceneColor) glGenRenderbuffers(1, &m_sceneColor);
        if (!m_imageFbo) glGenFramebuffers(1, &m_imageFbo);
        glBindRenderbuffer(GL_RENDERBUFFER, m_sceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, m_imageFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_imageTex, 0);
    } else {
        if (m_sceneColor) glDeleteRenderbuffers(1, &m_sceneColor);
        if (m_imageFbo) glDeleteFramebuffers(1, &m_imageFbo);
        // The zero matters: Draw resolves only when m_imageFbo is set, and ImageFramebuffer falls
        // back to m_sceneFbo without it.
        m_sceneColor = m_imageFbo = 0;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, m_sceneDepth);
    // Depth and colour need the same sample count for the framebuffer to be complete. A count of 0
    // gives plain storage, which matches the single-sampled texture.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_sceneFbo);
    if (samples > 1)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_sceneColor);
    else glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_imageTex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_sceneDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render: the scene framebuffer ({}x{}, {} samples) is incomplete", w, h, samples);
    GLint granted = 0;
    // Reads the depth buffer, which is still the bound renderbuffer. Plain storage reports 0,
    // which the max below turns into 1.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &granted);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The driver may round the count up (a software GL turns 2 into 4).
    ReportSamples(std::max(1, int(granted)));
}

// Logs only when the count changes, so dragging a window's edge does not fill the log. The member
// starts at 0, hence the first targets are reported.
void GlRendererImpl::ReportSamples(int granted) {
    if (granted == m_grantedSamples) return;
    m_grantedSamples = granted;
    Log::Info("render: {}x{} pixels, {} sample{} a pixel", m_width, m_height, granted,
              granted > 1 ? "s" : "");
}

// Deletes the owned buffers and zeroes their names, which tells EnsureTargets to make them again.
// Names that are already 0 are ignored by GL, so it can be called when nothing exists.
void GlRendererImpl::ReleaseTargets() {
    GLuint fbos[] = {m_sceneFbo, m_imageFbo};
    glDeleteFramebuffers(2, fbos);
    glDeleteTextures(1, &m_imageTex);
    GLuint rbos[] = {m_sceneColor, m_sceneDepth};
    glDeleteRenderbuffers(2, rbos);
    m_sceneFbo = m_imageFbo = m_imageTex = m_sceneColor = m_sceneDepth = 0;
}

// Runs the passes of one stage in list order. Depth, blend, culling and viewport are set again
// before each pass, so a pass does not inherit what the one before it changed there.
void GlRendererImpl::RunPasses(RenderSystem& system, RenderPassStage stage, const RenderView& view) {
    for (const auto& pass : system.passes()) {
        if (pass.stage != stage) continue;
        // Passes after a camera are depth-tested against its scene; overlay passes ignore depth
        // and blend over the picture in the order they run.
        if (stage == RenderPassStage::AfterCamera) {
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        } else {
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that blending keeps an opaque image opaque: 0.5 over
            // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDisable(GL_CULL_FACE);
        glViewport(GLint(view.viewport.x), GLint(view.viewport.y), GLsizei(view.viewport.width),
                   GLsizei(view.viewport.height));
        pass.fn(view);
        glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer()); // in case the pass forgot
        glBindVertexArray(0);
        glUseProgram(0);
    }
}

// Draws one camera into its viewport: clear, opaque batches, transparent batches, lines,
// particles, then the passes that follow a camera. Opaque geometry comes first because the
// transparent batches are tested against the depth it leaves.
void GlRendererImpl::DrawCamera(const FrameData& f, const CameraFrame& cf, RenderSystem& system) {
    const Rect& vp = cf.viewport;
    glViewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    glScissor(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    // glClear ignores the viewport but obeys the scissor box; without it this camera would wipe
    // the areas of the others.
    glEnable(GL_SCISSOR_TEST);
    // A depth clear obeys the depth mask too, and would do nothing with the mask off.
    glDepthMask(GL_TRUE);
    switch (static_cast<CameraClearFlags>(cf.clearFlags)) {
    case CameraClearFlags::Skybox:
        // Colour is not cleared, as the sky is drawn over the viewport next.
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(f, cf);
        break;
    case CameraClearFlags::SolidColor:
        glClearColor(cf.background.r, cf.background.g, cf.background.b, cf.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // Keeps the colour of earlier cameras and draws on top of them. With Nothing the old depth
    // stays too, so earlier geometry can still hide this camera's.
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);
    DrawBatches(f, cf, cf.opaque, false);
    DrawBatches(f, cf, cf.transparent, true);
    DrawLines(cf, system);
    DrawParticles(cf, system);
    glBindVertexArray(0);

    RenderView view;
    view.camera = cf.camera;
    view.view = cf.view;
    view.projection = cf.projection;
    view.viewProjection = cf.viewProjection;
    // The viewport is the camera's own part of the screen, while the screen size below is the
    // whole frame's.
    view.viewport = vp;
    view.screenWidth = f.screenWidth;
    view.screenHeight = f.screenHeight;
    RunPasses(system, RenderPassStage::AfterCamera, view);
}

void GlRendererImpl::Draw(const FrameData& f, RenderSystem& system, uint32_t target, bool targetHasDepth,
                          int msaaSamples) {
    m_drawCalls = 0;
    const int w = std::max(1, f.screenWidth), h = std::max(1, f.screenHeight);
    EnsureTargets(w, h, msaaSamples, target, targetHasDepth);
    glFrontFace(GL_CW); // see ClipSpace.h
    glCullFace(GL_BACK);

    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, f.instances.size() * sizeof(DrawInstance), f.instances.data(),
                 GL_STREAM_DRAW);
    DrawShadowMap(f);

    glBindFramebuffer(GL_FRAMEBUFFER, SceneFramebuffer());
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraFrame& cf : f.cameras) DrawCamera(f, cf, system);

    RenderView overlay;
    overlay.projection = clip::OrthographicBox(0, float(w), 0, float(h), -1, 1);
    overlay.viewProjection = overlay.projection;
    overlay.viewport = Rect(0, 0, float(w), float(h));
    overlay.screenWidth = w;
    overlay.screenHeight = h;
    RunPasses(system, RenderPassStage::ScreenOverlay, overlay);

    // Resolve the samples into the image, then hand the image to the target.
    if (m_imageFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_imageFbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (!m_direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ImageFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    m_haveImage = true;
    m_pacer.EndFrame();
}

std::vector<uint8_t> GlRendererImpl::ReadPixels(int& width, int& height) {
    width = height = 0;
    if (!m_haveImage) return {};
    // The cast widens the product before it can overflow an int. Before the first Draw the result
    // is empty and both sizes are 0.
    std::vector<uint8_t> px(size_t(m_width) * m_height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ImageFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The image is opaque, whatever blending left in the alpha channel.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    width = m_width, height = m_height;
    return px;
}

bool GlRendererImpl::SavePng(const std::string& path) {
    if (!m_haveImage) {
        Log::Error("screenshot {}: nothing has been drawn yet", path);
        return false;
    }
    PngWriter png;
    std::string why;
    if (!png.Open(path, m_width, m_height, why)) {
        Log::Error("screenshot {}: {}", path, why);
        return false;
    }
    // A strip of rows at a time, from the top (GL's rows run bottom up).
    constexpr int kStrip = 32;
    const size_t stride = size_t(m_width) * 4;
    // At 1280 by 720 a strip takes 1280 * 4 * 32 = 163,840 bytes, against about 3.7 MB for the
    // whole image.
    std::vector<uint8_t> strip(stride * kStrip);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ImageFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    bool ok = true;
    // For a height of 720 the first strip covers rows 688 to 719. After 22 full strips top is 16,
    // so the last one reads 16 rows from row 0.
    for (int top = m_height; top > 0 && ok; top -= kStrip) {
        const int rows = std::min(kStrip, top), bottom = top - rows;
        glReadPixels(0, bottom, m_width, rows, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
        // Within a strip the highest row comes last in memory, so r counts down. A failed write
        // ends both loops through ok.
        for (int r = rows - 1; r >= 0 && ok; --r) {
            uint8_t* row = strip.data() + size_t(r) * stride;
            // The image is opaque, whatever blending left in the alpha channel.
            for (size_t i = 3; i < stride; i += 4) row[i] = 255;
            ok = png.WriteRow(row);
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Finish comes first in the condition so that it runs even after a row failed.
    if (!png.Finish() || !ok) {
        Log::Error("screenshot {}: cannot write the file", path);
        return false;
    }
    Log::Info("screenshot written to {} ({}x{})", path, m_width, m_height);
    return true;
}

} // namespace pea::glr

namespace pea {

std::unique_ptr<GlRenderer> GlRenderer::Create() {
    auto r = std::make_unique<glr::GlRendererImpl>();
    // Returning here destroys the half-built renderer, whose destructor frees what Init had made.
    if (!r->Init()) return nullptr;
    return r;
}

} // namespace pea
