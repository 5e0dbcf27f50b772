#include "engine/render/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipSpace.h"
#include "engine/render/FrameData.h"
#include "engine/render/GlContext.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shaders.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace pea {

namespace {

constexpr int kShadowSize = 2048;

GLuint Compile(GLenum kind, const char* source, const char* name) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("render: shader {} does not compile: {}", name, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("render: program {} does not link: {}", name, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void Uniform(GLint loc, const Matrix4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
void Uniform(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void Uniform(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

struct LitProgram {
    GLuint id = 0;
    GLint viewProj, shadowVP, texST, color, tex, emission, smoothness, unlit, eye, ambSky, ambGround, dirCount, dirDir,
        dirColor, pointCount, pointPosRange, pointColor, shadowMap, shadowLight, shadowStrength, shadowTexel,
        softShadows, receiveShadows, fogOn, fogRange, fogColor;
    bool Build() {
        id = Link(shaders::kLitVertex, shaders::kLitFragment, "lit");
        if (!id) return false;
        auto L = [&](const char* n) { return glGetUniformLocation(id, n); };
        viewProj = L("uViewProj"), shadowVP = L("uShadowVP"), texST = L("uTexST"), color = L("uColor");
        tex = L("uTex"), emission = L("uEmission"), smoothness = L("uSmoothness"), unlit = L("uUnlit");
        eye = L("uEye"), ambSky = L("uAmbSky"), ambGround = L("uAmbGround"), dirCount = L("uDirCount");
        dirDir = L("uDirDir"), dirColor = L("uDirColor"), pointCount = L("uPointCount");
        pointPosRange = L("uPointPosRange"), pointColor = L("uPointColor"), shadowMap = L("uShadowMap");
        shadowLight = L("uShadowLight"), shadowStrength = L("uShadowStrength"), shadowTexel = L("uShadowTexel");
        softShadows = L("uSoftShadows"), receiveShadows = L("uReceiveShadows"), fogOn = L("uFogOn");
        fogRange = L("uFogRange"), fogColor = L("uFogColor");
        return true;
    }
};

class GlRendererImpl final : public GlRenderer {
public:
    bool Init();
    ~GlRendererImpl() override;
    void Draw(const FrameData& frame, RenderSystem& system, uint32_t target, int msaaSamples) override;
    std::vector<uint8_t> ReadPixels(int& width, int& height) override;
    bool SavePng(const std::string& path) override;
    int drawCalls() const override { return m_drawCalls; }

private:
    void EnsureTargets(int w, int h, int samples);
    void BindMesh(const Mesh* mesh);
    void BindInstances(uint32_t first);
    void DrawShadowMap(const FrameData& f);
    void DrawCamera(const FrameData& f, const CameraFrame& cf, RenderSystem& system);
    void DrawSky(const FrameData& f, const CameraFrame& cf);
    void DrawBatches(const FrameData& f, const CameraFrame& cf, const std::vector<DrawBatch>& batches, bool transparent);
    void DrawLines(const CameraFrame& cf, RenderSystem& system);
    void DrawParticles(const CameraFrame& cf, RenderSystem& system);
    void RunPasses(RenderSystem& system, RenderPassStage stage, const RenderView& view);

    LitProgram m_lit;
    GLuint m_shadowProg = 0, m_skyProg = 0, m_particleProg = 0, m_lineProg = 0;
    GLint m_shadowVP = -1, m_skyInv = -1, m_skyTop = -1, m_skyHorizon = -1, m_skyGround = -1, m_skySun = -1,
          m_skySunColor = -1, m_skyHasSun = -1;
    GLint m_partVP = -1, m_partRight = -1, m_partUp = -1, m_partTex = -1, m_partTextured = -1, m_lineVP = -1,
          m_lineTex = -1;
    GLuint m_instanceVbo = 0, m_emptyVao = 0, m_particleVao = 0, m_particleVbo = 0, m_lineVao = 0, m_lineVbo = 0;
    GLuint m_shadowFbo = 0, m_shadowTex = 0;
    GLuint m_sceneFbo = 0, m_sceneColor = 0, m_sceneDepth = 0;
    GLuint m_resolveFbo = 0, m_resolveTex = 0;
    int m_width = 0, m_height = 0, m_samples = 0;
    bool m_haveImage = false;
    int m_drawCalls = 0;
    std::vector<float> m_scratch;
};

bool GlRendererImpl::Init() {
    if (epoxy_gl_version() < 33) {
        Log::Error("render: OpenGL 3.3 is needed, this context offers {}.{}", epoxy_gl_version() / 10,
                   epoxy_gl_version() % 10);
        return false;
    }
    if (!m_lit.Build()) return false;
    m_shadowProg = Link(shaders::kShadowVertex, shaders::kShadowFragment, "shadow");
    m_skyProg = Link(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
    m_particleProg = Link(shaders::kParticleVertex, shaders::kParticleFragment, "particle");
    m_lineProg = Link(shaders::kLineVertex, shaders::kLineFragment, "line");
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("render: the shadow map framebuffer is incomplete");
        return false;
    }
    return true;
}

GlRendererImpl::~GlRendererImpl() {
    GLuint programs[] = {m_lit.id, m_shadowProg, m_skyProg, m_particleProg, m_lineProg};
    for (GLuint p : programs)
        if (p) glDeleteProgram(p);
    GLuint buffers[] = {m_instanceVbo, m_particleVbo, m_lineVbo};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {m_emptyVao, m_particleVao, m_lineVao};
    glDeleteVertexArrays(3, vaos);
    GLuint fbos[] = {m_shadowFbo, m_sceneFbo, m_resolveFbo};
    glDeleteFramebuffers(3, fbos);
    GLuint textures[] = {m_shadowTex, m_resolveTex};
    glDeleteTextures(2, textures);
    GLuint rbos[] = {m_sceneColor, m_sceneDepth};
    glDeleteRenderbuffers(2, rbos);
}

void GlRendererImpl::EnsureTargets(int w, int h, int samples) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(samples, 1, std::max(1, int(maxSamples)));
    if (w == m_width && h == m_height && samples == m_samples && m_sceneFbo) return;
    m_width = w, m_height = h, m_samples = samples;
    if (!m_sceneFbo) {
        glGenFramebuffers(1, &m_sceneFbo);
        glGenRenderbuffers(1, &m_sceneColor);
        glGenRenderbuffers(1, &m_sceneDepth);
        glGenFramebuffers(1, &m_resolveFbo);
        glGenTextures(1, &m_resolveTex);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, m_sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, m_sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_sceneDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render: the scene framebuffer ({}x{}, {} samples) is incomplete", w, h, samples);

    glBindTexture(GL_TEXTURE_2D, m_resolveTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_resolveTex, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRendererImpl::BindMesh(const Mesh* mesh) {
    auto& g = mesh->gpu;
    if (g.generation != gl::Generation() || !g.vao) {
        g = {};
        g.generation = gl::Generation();
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        const GLsizei stride = sizeof(Mesh::Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Mesh::Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Mesh::Vertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Mesh::Vertex, uv));
        for (GLuint a = 3; a < 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        glBindVertexArray(g.vao);
    }
    if (g.version != mesh->version()) {
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, mesh->vertices.size() * sizeof(Mesh::Vertex), mesh->vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.size() * sizeof(uint32_t), mesh->indices.data(),
                     GL_STATIC_DRAW);
        g.version = mesh->version();
    }
}

void GlRendererImpl::BindInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const size_t base = size_t(first) * sizeof(Matrix4);
    for (GLuint a = 0; a < 4; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4), (void*)(base + a * sizeof(Vector4)));
}

void GlRendererImpl::DrawShadowMap(const FrameData& f) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (f.lights.shadowLight < 0) return;
    glUseProgram(m_shadowProg);
    Uniform(m_shadowVP, f.lights.shadowViewProjection);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Both faces go into the map, pushed back a little so lit surfaces do not shadow themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    for (const DrawBatch& b : f.shadowCasters) {
        BindMesh(b.mesh);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.mesh->indices.size()), GL_UNSIGNED_INT, nullptr, b.count);
        ++m_drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRendererImpl::DrawSky(const FrameData& f, const CameraFrame& cf) {
    const FrameEnvironment& env = f.environment;
    glUseProgram(m_skyProg);
    Uniform(m_skyInv, glm::inverse(cf.viewProjection));
    Uniform(m_skyTop, env.skyTop);
    Uniform(m_skyHorizon, env.skyHorizon);
    Uniform(m_skyGround, env.skyGround);
    glUniform1i(m_skyHasSun, f.lights.directionalCount > 0 ? 1 : 0);
    if (f.lights.directionalCount > 0) {
        Uniform(m_skySun, -f.lights.directionalDir[0]);
        Uniform(m_skySunColor, glm::min(f.lights.directionalColor[0], Vector3(1.5f)));
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_drawCalls;
    glDepthMask(GL_TRUE);
}

void GlRendererImpl::DrawBatches(const FrameData& f, const CameraFrame& cf, const std::vector<DrawBatch>& batches,
                                 bool transparent) {
    if (batches.empty()) return;
    const FrameLights& L = f.lights;
    const FrameEnvironment& env = f.environment;
    glUseProgram(m_lit.id);
    Uniform(m_lit.viewProj, cf.viewProjection);
    Uniform(m_lit.shadowVP, L.shadowViewProjection);
    Uniform(m_lit.eye, cf.eye);
    Uniform(m_lit.ambSky, env.ambientSky);
    Uniform(m_lit.ambGround, env.ambientGround);
    glUniform1i(m_lit.dirCount, L.directionalCount);
    glUniform3fv(m_lit.dirDir, FrameLights::kMaxDirectional, &L.directionalDir[0].x);
    glUniform3fv(m_lit.dirColor, FrameLights::kMaxDirectional, &L.directionalColor[0].x);
    glUniform1i(m_lit.pointCount, L.pointCount);
    glUniform4fv(m_lit.pointPosRange, FrameLights::kMaxPoint, &L.pointPosRange[0].x);
    glUniform3fv(m_lit.pointColor, FrameLights::kMaxPoint, &L.pointColor[0].x);
    glUniform1i(m_lit.shadowLight, L.shadowLight);
    glUniform1f(m_lit.shadowStrength, L.shadowStrength);
    glUniform1f(m_lit.shadowTexel, 1.f / kShadowSize);
    glUniform1i(m_lit.softShadows, L.softShadows ? 1 : 0);
    glUniform1i(m_lit.fogOn, env.fog ? 1 : 0);
    glUniform2f(m_lit.fogRange, env.fogStart, env.fogEnd);
    Uniform(m_lit.fogColor, env.skyHorizon);
    glUniform1i(m_lit.tex, 0);
    glUniform1i(m_lit.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    const Material* lastMat = nullptr;
    int lastReceive = -1;
    for (const DrawBatch& b : batches) {
        const Material* m = b.material;
        if (m != lastMat) {
            glUniform4f(m_lit.color, m->color.r, m->color.g, m->color.b, m->color.a);
            glUniform4f(m_lit.texST, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x,
                        m->mainTextureOffset.y);
            Uniform(m_lit.emission, m->emission);
            glUniform1f(m_lit.smoothness, m->smoothness);
            glUniform1i(m_lit.unlit, m->unlit ? 1 : 0);
            const auto& tex = m->mainTexture ? m->mainTexture : Texture2D::White();
            GLuint handle = tex->GLHandle(); // binds it too
            glBindTexture(GL_TEXTURE_2D, handle);
            if (m->doubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            lastMat = m;
        }
        if (int(b.receiveShadows) != lastReceive) {
            glUniform1i(m_lit.receiveShadows, b.receiveShadows ? 1 : 0);
            lastReceive = b.receiveShadows;
        }
        BindMesh(b.mesh);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.mesh->indices.size()), GL_UNSIGNED_INT, nullptr, b.count);
        ++m_drawCalls;
    }
    glDepthMask(GL_TRUE);
}

void GlRendererImpl::DrawLines(const CameraFrame& cf, RenderSystem& system) {
    const auto& lines = system.lineRenderers();
    const auto& debug = system.debugLines();
    if (lines.empty() && debug.empty()) return;
    glUseProgram(m_lineProg);
    Uniform(m_lineVP, cf.viewProjection);
    glUniform1i(m_lineTex, 0);
    glBindVertexArray(m_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_lineVbo);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    auto push = [&](Vector3 p, Color c, float u, float v) {
        m_scratch.insert(m_scratch.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v});
    };
    const uint32_t mask = uint32_t(cf.camera->cullingMask);
    for (LineRenderer* lr : lines) {
        if (!(mask & (1u << (lr->gameObject()->layer() & 31)))) continue;
        std::vector<Vector3> pts = lr->WorldPositions();
        if (lr->loop && pts.size() > 2) pts.push_back(pts.front());
        if (pts.size() < 2) continue;
        m_scratch.clear();
        // Total length, so width and colour blend along the line, not per point.
        std::vector<float> along(pts.size(), 0.f);
        for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Distance(pts[i - 1], pts[i]);
        float total = std::max(along.back(), 1e-6f);
        auto side = [&](size_t i) {
            Vector3 dir = Normalize(pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]);
            Vector3 toEye = Normalize(cf.eye - pts[i]);
            Vector3 s = Normalize(Cross(dir, toEye));
            return s == Vector3(0) ? Vec3::up : s;
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            float t0 = along[i] / total, t1 = along[i + 1] / total;
            float w0 = Lerp(lr->startWidth, lr->endWidth, t0) * 0.5f, w1 = Lerp(lr->startWidth, lr->endWidth, t1) * 0.5f;
            auto lerpColor = [&](float t) {
                const Color &a = lr->startColor, &b = lr->endColor;
                return Color(Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t));
            };
            Color c0 = lerpColor(t0), c1 = lerpColor(t1);
            Vector3 s0 = side(i) * w0, s1 = side(i + 1) * w1;
            push(pts[i] - s0, c0, t0, 0), push(pts[i] + s0, c0, t0, 1), push(pts[i + 1] + s1, c1, t1, 1);
            push(pts[i] - s0, c0, t0, 0), push(pts[i + 1] + s1, c1, t1, 1), push(pts[i + 1] - s1, c1, t1, 0);
        }
        glBindTexture(GL_TEXTURE_2D, (lr->texture ? lr->texture : Texture2D::White())->GLHandle());
        glBufferData(GL_ARRAY_BUFFER, m_scratch.size() * sizeof(float), m_scratch.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_scratch.size() / 9));
        ++m_drawCalls;
    }
    if (!debug.empty()) {
        m_scratch.clear();
        for (auto& l : debug) push(l.a, l.color, 0, 0), push(l.b, l.color, 0, 0);
        glBindTexture(GL_TEXTURE_2D, Texture2D::White()->GLHandle());
        glBufferData(GL_ARRAY_BUFFER, m_scratch.size() * sizeof(float), m_scratch.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, GLsizei(m_scratch.size() / 9));
        ++m_drawCalls;
    }
    glDepthMask(GL_TRUE);
}

void GlRendererImpl::DrawParticles(const CameraFrame& cf, RenderSystem& system) {
    const auto& systems = system.particleSystems();
    if (systems.empty()) return;
    glUseProgram(m_particleProg);
    Uniform(m_partVP, cf.viewProjection);
    Matrix4 camWorld = glm::inverse(cf.view);
    Uniform(m_partRight, Vector3(camWorld[0]));
    Uniform(m_partUp, Vector3(camWorld[1]));
    glUniform1i(m_partTex, 0);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const uint32_t mask = uint32_t(cf.camera->cullingMask);
    for (ParticleSystem* ps : systems) {
        if (ps->particleCount() == 0 || !(mask & (1u << (ps->gameObject()->layer() & 31)))) continue;
        m_scratch.clear();
        for (const auto& p : ps->particles()) {
            float t = Clamp01(p.age / p.lifetime);
            float size = ps->startSize * Lerp(1.f, ps->endSizeScale, t);
            const Color &a = ps->startColor, &b = ps->endColor;
            m_scratch.insert(m_scratch.end(), {p.position.x, p.position.y, p.position.z, size, Lerp(a.r, b.r, t),
                                               Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)});
        }
        if (ps->additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(m_partTextured, ps->texture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, (ps->texture ? ps->texture : Texture2D::White())->GLHandle());
        glBufferData(GL_ARRAY_BUFFER, m_scratch.size() * sizeof(float), m_scratch.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(ps->particleCount()));
        ++m_drawCalls;
    }
    glDepthMask(GL_TRUE);
}

void GlRendererImpl::RunPasses(RenderSystem& system, RenderPassStage stage, const RenderView& view) {
    for (const auto& pass : system.passes()) {
        if (pass.stage != stage) continue;
        if (stage == RenderPassStage::AfterCamera) {
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        } else {
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDisable(GL_CULL_FACE);
        glViewport(GLint(view.viewport.x), GLint(view.viewport.y), GLsizei(view.viewport.width),
                   GLsizei(view.viewport.height));
        pass.fn(view);
        glBindFramebuffer(GL_FRAMEBUFFER, m_sceneFbo); // in case the pass forgot
        glBindVertexArray(0);
        glUseProgram(0);
    }
}

void GlRendererImpl::DrawCamera(const FrameData& f, const CameraFrame& cf, RenderSystem& system) {
    const Rect& vp = cf.viewport;
    glViewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    glScissor(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (static_cast<CameraClearFlags>(cf.clearFlags)) {
    case CameraClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(f, cf);
        break;
    case CameraClearFlags::SolidColor:
        glClearColor(cf.background.r, cf.background.g, cf.background.b, cf.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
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
    view.viewport = vp;
    view.screenWidth = f.screenWidth;
    view.screenHeight = f.screenHeight;
    RunPasses(system, RenderPassStage::AfterCamera, view);
}

void GlRendererImpl::Draw(const FrameData& f, RenderSystem& system, uint32_t target, int msaaSamples) {
    m_drawCalls = 0;
    const int w = std::max(1, f.screenWidth), h = std::max(1, f.screenHeight);
    EnsureTargets(w, h, msaaSamples);
    glFrontFace(GL_CW); // see ClipSpace.h
    glCullFace(GL_BACK);

    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, f.instances.size() * sizeof(Matrix4), f.instances.data(), GL_STREAM_DRAW);
    DrawShadowMap(f);

    glBindFramebuffer(GL_FRAMEBUFFER, m_sceneFbo);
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

    // Resolve the samples, then hand the image to the target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    m_haveImage = true;
}

std::vector<uint8_t> GlRendererImpl::ReadPixels(int& width, int& height) {
    width = height = 0;
    if (!m_haveImage) return {};
    std::vector<uint8_t> px(size_t(m_width) * m_height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The image is opaque, whatever blending left in the alpha channel.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    width = m_width, height = m_height;
    return px;
}

bool GlRendererImpl::SavePng(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> px = ReadPixels(w, h);
    if (px.empty()) {
        Log::Error("screenshot {}: nothing has been drawn yet", path);
        return false;
    }
    // PNG rows run top to bottom: write ours from the last row up.
    const int stride = w * 4;
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data() + size_t(h - 1) * stride, -stride)) {
        Log::Error("screenshot {}: cannot write the file", path);
        return false;
    }
    Log::Info("screenshot written to {} ({}x{})", path, w, h);
    return true;
}

} // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create() {
    auto r = std::make_unique<GlRendererImpl>();
    if (!r->Init()) return nullptr;
    return r;
}

} // namespace pea
