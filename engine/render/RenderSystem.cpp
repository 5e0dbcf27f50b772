/*
 * Keeps lists of the enabled render components and turns them into pictures. Input takes events
 * and the window size, Animate steps the particles, Render builds the frame data, draws and
 * presents it, and EndFrame drops the debug lines. Components enter and leave through Register and
 * Unregister; the lists do not own them. Without an attached surface Input and Render return at
 * once, while Animate and BuildFrame still work.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/FrameData.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlSurface.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>

namespace pea {

namespace {
// Keeps registration order and ignores a second registration, which would simulate a particle
// system twice a frame.
template <class T> void AddUnique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T> void Remove(std::vector<T*>& list, T* item) { std::erase(list, item); }
} // namespace

RenderSystem::RenderSystem()
    : m_frame(std::make_unique<FrameData>()), m_builder(std::make_unique<FrameBuilder>()) {}
RenderSystem::~RenderSystem() { Detach(); }

void RenderSystem::Register(Camera* c) { AddUnique(m_cameras, c); }
void RenderSystem::Unregister(Camera* c) { Remove(m_cameras, c); }

// Renderers are many and come and go with pooled objects: swap-remove by slot.
void RenderSystem::Register(MeshRenderer* r) {
    // renderIndex is the renderer's slot in m_renderers, negative while it is not listed.
    if (r->renderIndex >= 0) return;
    r->renderIndex = static_cast<int>(m_renderers.size());
    m_renderers.push_back(r);
}
void RenderSystem::Unregister(MeshRenderer* r) {
    int i = r->renderIndex;
    if (i < 0 || i >= static_cast<int>(m_renderers.size()) || m_renderers[i] != r) return;
    // The last renderer fills the gap: removing A from A, B, C leaves C, B.
    m_renderers[i] = m_renderers.back();
    m_renderers[i]->renderIndex = i;
    m_renderers.pop_back();
    // Must come last: if r was the final entry, the swap has just written its old slot back into
    // it.
    r->renderIndex = -1;
}
void RenderSystem::Register(Light* l) { AddUnique(m_lights, l); }
void RenderSystem::Unregister(Light* l) { Remove(m_lights, l); }
void RenderSystem::Register(ParticleSystem* p) { AddUnique(m_particles, p); }
void RenderSystem::Unregister(ParticleSystem* p) { Remove(m_particles, p); }
void RenderSystem::Register(LineRenderer* l) { AddUnique(m_lines, l); }
void RenderSystem::Unregister(LineRenderer* l) { Remove(m_lines, l); }
void RenderSystem::Register(RenderSettings* s) { AddUnique(m_settings, s); }
void RenderSystem::Unregister(RenderSettings* s) { Remove(m_settings, s); }

// Lowest depth first. This is the live list, so registering or unregistering a camera while
// walking it breaks the walk.
const std::vector<Camera*>& RenderSystem::cameras() {
    // Depth may change at any time (the panel manager moves the UI camera), so sort
    // every time; stable, so equal depths keep their enabling order.
    std::stable_sort(m_cameras.begin(), m_cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return m_cameras;
}

// Sorted by order alone, across stages: with passes at 0 and 10, a new 10 lands behind the old
// one. The id finds the pass again wherever it has moved.
int RenderSystem::AddPass(RenderPassStage stage, int order, RenderPassFn fn) {
    int id = m_nextPassId++;
    m_passes.push_back({id, stage, order, std::move(fn)});
    std::stable_sort(m_passes.begin(), m_passes.end(),
                     [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemovePass(int id) {
    std::erase_if(m_passes, [id](const Pass& p) { return p.id == id; });
}

void RenderSystem::DrawLine(const Vector3& a, const Vector3& b, Color color) {
    m_debugLines.push_back({a, b, color});
}

// The old surface goes first, so a failed Attach leaves none attached.
bool RenderSystem::Attach(std::unique_ptr<GlSurface> surface) {
    Detach();
    if (Engine::Current().config().headless) {
        Log::Error("render: a headless engine draws nothing; no surface attached");
        return false;
    }
    if (!surface || !surface->MakeCurrent()) {
        Log::Error("render: cannot make the GL context current");
        return false;
    }
    gl::ContextMadeCurrent();
    // Taken over before the renderer is made, so that Detach can clean up the context if that
    // fails.
    m_surface = std::move(surface);
    m_gl = GlRenderer::Create();
    if (!m_gl) {
        Detach();
        return false;
    }
    // Screen conversions made before the first frame already see the real size.
    Engine::Current().screen.width = std::max(1, m_surface->width());
    Engine::Current().screen.height = std::max(1, m_surface->height());
    return true;
}

// The order matters: the renderer goes while its context is current, then the gl layer hears that
// the context is lost, and the surface goes last. With nothing attached this has no effect.
void RenderSystem::Detach() {
    if (m_surface) m_surface->MakeCurrent();
    m_gl.reset();
    if (m_surface) gl::ContextLost();
    m_surface.reset();
}

void RenderSystem::Input() {
    if (!m_surface) return;
    Engine& e = Engine::Current();
    if (!m_surface->PollEvents(e)) m_quit = true;
    // A window shrunk to 0 pixels counts as 1, so dividing by the size still works.
    e.screen.width = std::max(1, m_surface->width());
    e.screen.height = std::max(1, m_surface->height());
}

void RenderSystem::Animate(float dt) {
    // Simulating may stop a system, but never changes the list.
    for (size_t i = 0; i < m_particles.size(); ++i) m_particles[i]->Simulate(dt);
}

void RenderSystem::Render() {
    if (!m_gl || !m_surface || !m_surface->MakeCurrent()) return;
    const FrameData& frame = BuildFrame(m_surface->width(), m_surface->height());
    m_gl->Draw(frame, *this, m_surface->framebuffer(), m_surface->hasDepth(), msaaSamples);
    // Set after BuildFrame, which replaces m_stats as a whole.
    m_stats.drawCalls = m_gl->drawCalls();
    // Taken before Present, since a window's back buffer is undefined after a swap. Clearing the
    // path makes one request good for one frame.
    if (!m_screenshotPath.empty()) {
        m_gl->SavePng(m_screenshotPath);
        m_screenshotPath.clear();
    }
    m_surface->Present();
}

// Needs no surface, as the caller gives the size. The result lives in m_frame and is overwritten
// by the next call.
const FrameData& RenderSystem::BuildFrame(int screenWidth, int screenHeight) {
    m_stats = m_builder->Build(
        {m_renderers, m_lights, cameras(), settings(), shadowMapSize, screenWidth, screenHeight}, *m_frame);
    return *m_frame;
}

void RenderSystem::EndFrame() { m_debugLines.clear(); }

// A second request before the next drawn frame replaces the first.
void RenderSystem::RequestScreenshot(std::string path) { m_screenshotPath = std::move(path); }

std::vector<uint8_t> RenderSystem::ReadPixels(int& width, int& height) const {
    width = height = 0;
    if (!m_gl || !m_surface || !m_surface->MakeCurrent()) return {};
    return m_gl->ReadPixels(width, height);
}

} // namespace pea
