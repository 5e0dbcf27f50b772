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
#include "engine/render/RenderSystem.h"
#include "engine/render/Shaders.h"

#include <algorithm>

namespace pea::glr {

bool LitProgram::Build() {
    id = gl::LinkProgram(shaders::kLitVertex, shaders::kLitFragment, "lit");
    if (!id) return false;
    // A name the linked program does not use gives -1, which the glUniform calls silently ignore.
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
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Mesh::Vertex, color));
        // Per instance: the world matrix (3 to 6), then glow and fade (8).
        for (GLuint a : {3u, 4u, 5u, 6u, 8u}) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        glBindVertexArray(g.vao);
    }
    if (g.version != mesh->version()) {
        mesh->PrepareUpload();
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, mesh->vertices.size() * sizeof(Mesh::Vertex), mesh->vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.size() * sizeof(uint32_t), mesh->indices.data(),
                     GL_STATIC_DRAW);
        g.version = mesh->version();
        mesh->Uploaded();
    }
}

void GlRendererImpl::BindInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const size_t base = size_t(first) * sizeof(DrawInstance);
    for (GLuint a = 0; a < 4; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              (void*)(base + a * sizeof(Vector4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                          (void*)(base + offsetof(DrawInstance, glowFade)));
}

void GlRendererImpl::DrawShadowMap(const FrameData& f) {
    // Nothing casts shadows: the shader ignores the map (uShadowLight is -1).
    if (f.lights.shadowLight < 0) return;
    const int size = f.lights.shadowMapSize;
    if (size != m_shadowSize) {
        glBindTexture(GL_TEXTURE_2D, m_shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, kShadowDepthFormat, size, size, 0, GL_DEPTH_COMPONENT,
                     kShadowDepthType, nullptr);
        m_shadowSize = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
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
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                                (void*)(size_t(b.firstIndex) * sizeof(uint32_t)), b.count);
        ++m_drawCalls;
        m_pacer.Submitted(uint64_t(b.indexCount / 3) * b.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRendererImpl::DrawSky(const FrameData& f, const CameraFrame& cf) {
    const FrameEnvironment& env = f.environment;
    glUseProgram(m_skyProg);
    // The inverse lets the shader turn screen positions back into view directions.
    Uniform(m_skyInv, glm::inverse(cf.viewProjection));
    Uniform(m_skyTop, env.skyTop);
    Uniform(m_skyHorizon, env.skyHorizon);
    Uniform(m_skyGround, env.skyGround);
    glUniform1i(m_skyHasSun, f.lights.directionalCount > 0 ? 1 : 0);
    if (f.lights.directionalCount > 0) {
        // Negated, the light's direction points towards the sun. The colour below is capped per
        // channel, so (3, 1.2, 0.6) becomes (1.5, 1.2, 0.6).
        Uniform(m_skySun, -f.lights.directionalDir[0]);
        Uniform(m_skySunColor, glm::min(f.lights.directionalColor[0], Vector3(1.5f)));
    }
    // The sky neither tests nor writes depth, so geometry drawn later is not hidden by it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_emptyVao);
    // One triangle with no vertex data; the vertex shader has to make its corners itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_drawCalls;
    glDepthMask(GL_TRUE);
}

// Draws one list of batches with the lit program. What holds for the whole camera is set once up
// front; in the loop, material and shadow settings are sent only when they differ from the batch
// before, so lists grouped by material cost fewer calls.
void GlRendererImpl::DrawBatches(const FrameData& f, const CameraFrame& cf,
                                 const std::vector<DrawBatch>& batches, bool transparent) {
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
    // The arrays go up at full length; the counts say how many entries are in use.
    glUniform3fv(m_lit.dirDir, FrameLights::kMaxDirectional, &L.directionalDir[0].x);
    glUniform3fv(m_lit.dirColor, FrameLights::kMaxDirectional, &L.directionalColor[0].x);
    glUniform1i(m_lit.pointCount, L.pointCount);
    glUniform4fv(m_lit.pointPosRange, FrameLights::kMaxPoint, &L.pointPosRange[0].x);
    glUniform3fv(m_lit.pointColor, FrameLights::kMaxPoint, &L.pointColor[0].x);
    glUniform1i(m_lit.shadowLight, L.shadowLight);
    glUniform1f(m_lit.shadowStrength, L.shadowStrength);
    // The step between neighbouring shadow texels, 1/1024 for a map of 1024, taken from the size
    // the storage really has.
    glUniform1f(m_lit.shadowTexel, 1.f / float(std::max(1, m_shadowSize)));
    glUniform1i(m_lit.softShadows, L.softShadows ? 1 : 0);
    glUniform1i(m_lit.fogOn, env.fog ? 1 : 0);
    glUniform2f(m_lit.fogRange, env.fogStart, env.fogEnd);
    // Fog takes the sky's horizon colour, so distant geometry fades into the backdrop.
    Uniform(m_lit.fogColor, env.skyHorizon);
    glUniform1i(m_lit.tex, 0);
    glUniform1i(m_lit.shadowMap, 1);
    // The shadow map goes on unit 1. Unit 0 is made active again because the material textures in
    // the loop bind to the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Transparent surfaces are tested against depth but do not write it, or they would hide other
    // transparent ones drawn later behind them.
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    const Material* lastMat = nullptr;
    // Neither 0 nor 1, so the first batch sends the uniform.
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
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                                (void*)(size_t(b.firstIndex) * sizeof(uint32_t)), b.count);
        ++m_drawCalls;
        m_pacer.Submitted(uint64_t(b.indexCount / 3) * b.count);
    }
    // Back on after a transparent list, since later depth writes and clears depend on the mask.
    glDepthMask(GL_TRUE);
}

} // namespace pea::glr
