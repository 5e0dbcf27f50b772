#include "engine/render/GlPacer.h"

#include "engine/render/Gl.h"

namespace pea::glr {

namespace {
GLsync Sync(void* p) { return static_cast<GLsync>(p); }
} // namespace

GlPacer::~GlPacer() { Release(); }

void GlPacer::Submitted(uint64_t triangles) {
    if (!m_enabled) return;
    m_pending += triangles;
    if (m_pending < kChunkTriangles) return;
    m_pending = 0;
    // The chunk before the last must be drawn before this one is handed over: then the
    // workers hold the last chunk and this one, never more.
    if (m_previous) {
        glClientWaitSync(Sync(m_previous), GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(Sync(m_previous));
    }
    m_previous = m_last;
    // The fence ends the chunk; the flush hands it to the workers now rather than when
    // the driver's own list is full.
    m_last = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

void GlPacer::EndFrame() {
    Release();
    m_pending = 0;
}

void GlPacer::Release() {
    if (m_previous) glDeleteSync(Sync(m_previous));
    if (m_last) glDeleteSync(Sync(m_last));
    m_previous = m_last = nullptr;
}

} // namespace pea::glr
