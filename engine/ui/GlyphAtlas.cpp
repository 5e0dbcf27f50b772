/*
 * Packs glyph bitmaps into one square 8-bit image, in horizontal shelves stacked from row 0.
 * Insert asks Place for a spot, doubles the image through Grow until one is found or the size
 * limit is reached, then copies the rows in. The version changes with the pixels or size; the
 * generation changes only in Clear, when places handed out earlier become void.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pea {

// One empty pixel between glyphs keeps bilinear sampling from bleeding neighbours in.
static constexpr int kPadding = 1;

static uint64_t g_nextAtlasId = 1;

GlyphAtlas::GlyphAtlas(int startSize, int maxSize)
    : m_width(startSize), m_height(startSize), m_maxSize(std::max(startSize, maxSize)),
      m_pixels(static_cast<size_t>(startSize) * startSize, 0), m_id(g_nextAtlasId++) {}

void GlyphAtlas::Clear() {
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
    m_shelves.clear();
    ++m_version;
    ++m_generation;
}

bool GlyphAtlas::Place(int width, int height, AtlasRect& out) {
    int w = width + kPadding, h = height + kPadding;
    // The lowest shelf that is tall enough and not much too tall, else a new shelf.
    for (Shelf& s : m_shelves)
        if (h <= s.height && h * 4 >= s.height * 3 && s.used + w <= m_width) {
            out = {s.used, s.y, width, height};
            s.used += w;
            return true;
        }
    int top = m_shelves.empty() ? 0 : m_shelves.back().y + m_shelves.back().height;
    if (top + h > m_height || w > m_width) return false;
    m_shelves.push_back({top, h, w});
    out = {0, top, width, height};
    return true;
}

void GlyphAtlas::Grow() {
    int w = m_width * 2, h = m_height * 2;
    std::vector<uint8_t> bigger(static_cast<size_t>(w) * h, 0);
    // Copied row by row because the row length changes; each glyph keeps its x and y, so earlier
    // places stay valid.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(&bigger[static_cast<size_t>(y) * w], &m_pixels[static_cast<size_t>(y) * m_width],
                    m_width);
    m_pixels = std::move(bigger);
    m_width = w;
    m_height = h;
    ++m_version;
}

bool GlyphAtlas::Insert(int width, int height, const uint8_t* pixels, int pitch, AtlasRect& out) {
    if (width < 0 || height < 0) return false;
    while (!Place(width, height, out)) {
        if (m_width >= m_maxSize) return false;
        Grow();
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(&m_pixels[static_cast<size_t>(out.y + y) * m_width + out.x],
                    pixels + static_cast<ptrdiff_t>(y) * pitch, width);
    ++m_version;
    return true;
}

} // namespace pea
