#pragma once
// GlyphAtlas: rendered glyphs packed into one 8-bit coverage image in CPU
// memory, shelf by shelf. The renderer uploads it again whenever `version`
// changes. It starts small and doubles (keeping what it holds) up to a limit;
// when even the largest size is full it is emptied and `generation` changes,
// telling the font to forget where its glyphs were.
#include <cstdint>
#include <vector>

namespace pea {

struct AtlasRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int startSize = 512, int maxSize = 4096);

    /// Copies a `width` x `height` coverage bitmap (rows `pitch` bytes apart, top
    /// row first) into free space. False when it cannot fit even after growing.
    bool Insert(int width, int height, const uint8_t* pixels, int pitch, AtlasRect& out);
    /// Empties the atlas (glyph places become invalid).
    void Clear();

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Row-major, top row first, one byte of coverage per pixel.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    /// Changes whenever the pixels change.
    uint64_t version() const { return m_version; }
    /// Changes whenever earlier places become invalid.
    uint64_t generation() const { return m_generation; }
    /// Unique for the life of the program (GPU copies are keyed by it).
    uint64_t id() const { return m_id; }

private:
    bool Place(int width, int height, AtlasRect& out);
    void Grow();

    struct Shelf {
        int y, height, used;
    };
    int m_width, m_height, m_maxSize;
    std::vector<uint8_t> m_pixels;
    std::vector<Shelf> m_shelves;
    uint64_t m_version = 1, m_generation = 1;
    uint64_t m_id;
};

} // namespace pea
