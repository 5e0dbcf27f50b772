/*
 * Draws lines and particles for one camera as blended geometry. Both methods rebuild vertex data
 * on the CPU in m_scratch and upload it afresh for each object, which then takes one draw call.
 * Depth is tested but not written, and the depth mask is switched back on at the end because a
 * later depth clear or opaque pass needs it. Blending and culling stay as set here, so whatever
 * draws next must choose its own.
 */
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
        // Nine floats per vertex: three of position, four of colour and two of texture
        // coordinates. The draw calls divide by the same 9, so the two must change together.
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
        // Points at 0, 1 and 4 along a straight line put the middle one at t = 0.25 instead of
        // 0.5.
        for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Distance(pts[i - 1], pts[i]);
        // When all points coincide the length is zero, and this floor keeps the divisions below
        // from giving NaN.
        float total = std::max(along.back(), 1e-6f);
        auto side = [&](size_t i) {
            // The direction at a joint runs from the previous point to the next, so both quads
            // that meet there share an edge. At either end the index is held to the point itself.
            Vector3 dir = Normalize(pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]);
            Vector3 toEye = Normalize(cf.eye - pts[i]);
            Vector3 s = Normalize(Cross(dir, toEye));
            // Where the line points straight at the eye the cross product vanishes, and up stands
            // in so the quad keeps its width.
            return s == Vector3(0) ? Vec3::up : s;
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            float t0 = along[i] / total, t1 = along[i + 1] / total;
            float w0 = Lerp(lr->startWidth, lr->endWidth, t0) * 0.5f,
                  w1 = Lerp(lr->startWidth, lr->endWidth, t1) * 0.5f;
            auto lerpColor = [&](float t) {
                const Color &a = lr->startColor, &b = lr->endColor;
                return Color(Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t));
            };
            Color c0 = lerpColor(t0), c1 = lerpColor(t1);
            Vector3 s0 = side(i) * w0, s1 = side(i + 1) * w1;
            // Two triangles per segment: a line of 3 points has 2 segments, giving 12 vertices and
            // 108 floats.
            push(pts[i] - s0, c0, t0, 0), push(pts[i] + s0, c0, t0, 1), push(pts[i + 1] + s1, c1, t1, 1);
            push(pts[i] - s0, c0, t0, 0), push(pts[i + 1] + s1, c1, t1, 1), push(pts[i + 1] - s1, c1, t1, 0);
        }
        glBindTexture(GL_TEXTURE_2D, (lr->texture ? lr->texture : Texture2D::White())->GLHandle());
        glBufferData(GL_ARRAY_BUFFER, m_scratch.size() * sizeof(float), m_scratch.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_scratch.size() / 9));
        ++m_drawCalls;
    }
    // Debug lines belong to the world: cameras that leave out the default layer (UI cameras) skip them.
    if (!debug.empty() && (mask & 1u)) {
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
    // The first two columns of the camera's world matrix are its right and up axes, which a quad
    // needs to face the view.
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
            // Halfway through its life, a particle with an endSizeScale of 0.5 has 0.75 of its
            // starting size.
            float size = ps->startSize * Lerp(1.f, ps->endSizeScale, t);
            const Color &a = ps->startColor, &b = ps->endColor;
            m_scratch.insert(m_scratch.end(),
                             {p.position.x, p.position.y, p.position.z, size, Lerp(a.r, b.r, t),
                              Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)});
        }
        // Chosen for each system, since the one drawn before may have left the other mode set.
        if (ps->additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // White is bound even without a texture, so the sampler doesn't read one left by an
        // earlier draw.
        glUniform1i(m_partTextured, ps->texture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, (ps->texture ? ps->texture : Texture2D::White())->GLHandle());
        glBufferData(GL_ARRAY_BUFFER, m_scratch.size() * sizeof(float), m_scratch.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(ps->particleCount()));
        ++m_drawCalls;
    }
    glDepthMask(GL_TRUE);
}

} // namespace pea::glr
