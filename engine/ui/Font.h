#pragma once
// Font: a FreeType face and the glyphs rendered from it so far, at any pixel
// size, cached in the font's GlyphAtlas. The game's default font covers Chinese
// and Latin text (WenQuanYi Micro Hei, Debian package fonts-wqy-microhei).
// Fonts under assets/Resources load by path like other resources (.ttf, .otf, .ttc).
#include "engine/scene/Resources.h"
#include "engine/ui/GlyphAtlas.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace pea {

class Font : public Resource {
public:
    ~Font() override;
    Font(const Font&) = delete;

    /// Opens a font file (the first face of a collection). Null, with an error
    /// line naming the file and the reason, when it cannot be read.
    static std::shared_ptr<Font> Load(const std::string& filePath);
    /// The default font, opened once. Null, with one error line naming the
    /// path and the package to install, when it is missing.
    static std::shared_ptr<Font> Default();
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    struct Glyph {
        /// False when the font has no such character (it is then drawn as nothing).
        bool present = false;
        /// Bitmap size and its offset from the pen: x right, y up to the bitmap's top. Pixels.
        int width = 0, height = 0, left = 0, top = 0;
        /// Pen movement to the next character, pixels.
        float advance = 0;
        /// Where the bitmap sits in the atlas.
        AtlasRect atlas;
    };
    /// The glyph of a character at a pixel size, rendered into the atlas on first use.
    const Glyph& GetGlyph(char32_t code, int pixelSize);
    bool HasCharacter(char32_t code) const;

    struct LineMetrics {
        float ascender = 0, descender = 0, lineHeight = 0; // pixels; descender is negative
    };
    LineMetrics Metrics(int pixelSize);

    const GlyphAtlas& atlas() const { return m_atlas; }
    const std::string& filePath() const { return m_file; }

private:
    Font() = default;
    bool Select(int pixelSize);

    struct Face;
    std::unique_ptr<Face> m_face;
    std::string m_file;
    GlyphAtlas m_atlas;
    std::unordered_map<uint64_t, Glyph> m_glyphs;
    std::unordered_map<int, LineMetrics> m_metrics;
    uint64_t m_generation = 0;
    int m_selected = 0;
};

} // namespace pea
