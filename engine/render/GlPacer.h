#pragma once
// Bounds how much drawing a software GL holds queued at once. Not for use outside engine/render.
//
// A software rasteriser (llvmpipe) bins every submitted triangle into per-tile
// lists in main memory (a few hundred bytes each) and rasterises the lists on
// worker threads while the caller goes on submitting. Nothing stops the caller
// from running a whole frame ahead of the workers, so a dense view held 40 MB
// and more of lists at once. The pacer cuts the frame into chunks of triangles
// with a fence after each and, before ending a chunk, waits for the chunk before
// it: the workers always have one chunk to draw while the next is binned, and at
// most two chunks are held. A graphics card keeps its own queue; there the pacer
// does nothing.
#include <cstdint>

namespace pea::glr {

class GlPacer {
public:
    /// Triangles submitted between fences: a few MB of lists each. Against 8000, 4000 keeps the
    /// levels' peak 3-4 MB lower at the same frame rate; 2000 saves hardly more and draws a frame
    /// about 30 % slower (the workers run dry while the next chunk is binned).
    static constexpr uint64_t kChunkTriangles = 4000;

    GlPacer() = default;
    GlPacer(const GlPacer&) = delete;
    GlPacer& operator=(const GlPacer&) = delete;
    ~GlPacer();

    void SetEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }
    /// After each draw: the triangles it submitted (indices / 3 times instances).
    void Submitted(uint64_t triangles);
    /// At the end of a frame: the presentation waits for the frame anyway, so the fences go.
    void EndFrame();

private:
    void Release();

    bool m_enabled = false;
    uint64_t m_pending = 0;     // triangles since the last fence
    void* m_previous = nullptr; // GLsync of the chunk before the last, null when none
    void* m_last = nullptr;     // GLsync of the last chunk
};

} // namespace pea::glr
