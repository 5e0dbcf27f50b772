/*
 * Opens font files through FreeType and renders characters on demand into an atlas owned by the
 * font, caching glyphs by character and pixel size. GetGlyph and Metrics clamp the size, answer
 * from their caches when they can, and otherwise call Select, because the face has one current
 * size that both share. The atlas's generation number ties the glyph cache to the atlas: GetGlyph
 * drops its cached places when the two differ.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <filesystem>

namespace pea {

namespace {

// One FreeType library for the whole program; everything runs on the main thread.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("FreeType could not start; no text will be drawn");
        return l;
    }();
    return lib;
}

constexpr int kMaxPixelSize = 512; // beyond this a single glyph would not fit the atlas

} // namespace

struct Font::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because destroying the unique_ptr needs the complete Face, which the header only
// declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& filePath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) {
        Log::Error("font file {} not found", filePath);
        return nullptr;
    }
    FT_Library lib = Library();
    if (!lib) return nullptr;
    std::shared_ptr<Font> font(new Font());
    font->m_face = std::make_unique<Face>();
    font->m_file = filePath;
    if (FT_Error err = FT_New_Face(lib, filePath.c_str(), 0, &font->m_face->face); err != 0) {
        // Null keeps ~Face from releasing a face that was never opened.
        font->m_face->face = nullptr;
        Log::Error("font file {} could not be read (FreeType error {})", filePath, err);
        return nullptr;
    }
    if (!FT_IS_SCALABLE(font->m_face->face)) {
        Log::Error("font file {} has no scalable outlines", filePath);
        return nullptr;
    }
    FT_Select_Charmap(font->m_face->face, FT_ENCODING_UNICODE);
    font->m_generation = font->m_atlas.generation();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // A null result is kept as well, so a missing font is not looked for again during the run.
    static std::shared_ptr<Font> font = [] {
        std::error_code ec;
        if (!std::filesystem::exists(kDefaultPath, ec)) {
            Log::Error("default font {} is missing: install the Debian package fonts-wqy-microhei "
                       "(tools/setup.sh does); text will not be drawn",
                       kDefaultPath);
            return std::shared_ptr<Font>();
        }
        return Load(kDefaultPath);
    }();
    return font;
}

bool Font::Select(int pixelSize) {
    // m_selected starts at 0 and callers clamp to at least 1, so the first call always sets the
    // size. A failure leaves m_selected as it was.
    if (m_selected == pixelSize) return true;
    if (FT_Set_Pixel_Sizes(m_face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    m_selected = pixelSize;
    return true;
}

bool Font::HasCharacter(char32_t code) const { return FT_Get_Char_Index(m_face->face, code) != 0; }

Font::LineMetrics Font::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (auto it = m_metrics.find(pixelSize); it != m_metrics.end()) return it->second;
    LineMetrics m;
    if (Select(pixelSize)) {
        const FT_Size_Metrics& sm = m_face->face->size->metrics;
        // FreeType gives these in 1/64 pixel: 1216 becomes 19 pixels.
        m.ascender = static_cast<float>(sm.ascender) / 64.f;
        m.descender = static_cast<float>(sm.descender) / 64.f;
        m.lineHeight = static_cast<float>(sm.height) / 64.f;
    }
    return m_metrics[pixelSize] = m;
}

// The returned reference lasts only until the glyph cache is next cleared, which a later call can
// do when the atlas fills up.
const Font::Glyph& Font::GetGlyph(char32_t code, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (m_generation != m_atlas.generation()) { // the atlas was emptied: every place is stale
        m_glyphs.clear();
        m_generation = m_atlas.generation();
    }
    // The clamped size fits in the low 16 bits, so keys cannot collide: code 0x41 at 32 pixels
    // gives 0x410020.
    uint64_t key = (static_cast<uint64_t>(code) << 16) | static_cast<uint64_t>(pixelSize);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;

    Glyph g;
    FT_Face face = m_face->face;
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index != 0 && Select(pixelSize) &&
        FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.present = true;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<float>(slot->advance.x) / 64.f;
        if (g.width > 0 && g.height > 0) {
            // With a negative pitch the buffer starts at the bottom row. For 10 rows at pitch -16
            // the top row is at buffer + 144, and adding the pitch then steps down the picture.
            const uint8_t* top =
                bm.pitch >= 0 ? bm.buffer : bm.buffer - static_cast<ptrdiff_t>(bm.rows - 1) * bm.pitch;
            if (!m_atlas.Insert(g.width, g.height, top, bm.pitch, g.atlas)) {
                // Full at its largest size: start over. Texts rebuild their glyphs as they draw.
                Log::Info("glyph atlas of {} is full; emptying it", m_file);
                m_atlas.Clear();
                m_glyphs.clear();
                // Matching the generation now keeps the next call from discarding the glyph stored
                // below. If even the empty atlas refuses the bitmap, the glyph keeps its advance
                // but has no picture.
                m_generation = m_atlas.generation();
                if (!m_atlas.Insert(g.width, g.height, top, bm.pitch, g.atlas)) g.width = g.height = 0;
            }
        }
    }
    return m_glyphs[key] = g;
}

} // namespace pea
