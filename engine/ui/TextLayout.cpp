/*
 * Converts between UTF-8 and code points, and lays text out as positioned glyphs. LayoutOnce()
 * splits the decoded text into paragraphs at line feeds, breaks them into Line records that index
 * back into the paragraphs, measures the block, then walks the lines that fit and places their
 * glyphs from the top down. Measuring and placing both ask the font for glyphs, which can refill
 * its atlas, so LayoutText() wraps the pass and compares atlas generations around it.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

#include <cmath>

namespace pea {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence. For C3 A9, extra is 1 and c starts as 3, then becomes (3 << 6)
        // | 0x29 = 0xE9.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (cb & 0x3F);
        }
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // Rejects values written in more bytes than they need, surrogates and values past the
        // Unicode range. C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is
        // malformed.
        if (ok && extra > 0 && (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Skipping a single byte lets a valid character that follows a broken lead byte still
            // be decoded.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

// Packs six bits into each continuation byte, the reverse of DecodeUtf8. Values are not checked
// here, so callers pass valid code points.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Ideographs, kana, hangul, CJK punctuation and full-width forms: a line may break between any two.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool In(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }
constexpr std::u32string_view kNoLineStart = U"，。！？、；：）》」』】〕〉…—·,.!?;:)]}%’”";
constexpr std::u32string_view kNoLineEnd = U"（《「『【〔〈([{‘“";

// Needs i >= 1, as it looks at the character before. The punctuation rules come first and override
// the break that a wide neighbour would allow.
bool CanBreakBefore(const std::u32string& p, size_t i) {
    char32_t prev = p[i - 1], cur = p[i];
    if (In(kNoLineStart, cur) || In(kNoLineEnd, prev)) return false;
    return IsSpace(prev) || IsWide(prev) || IsWide(cur);
}

struct Line {
    size_t paragraph, start, end;
    float width;
};

} // namespace

static TextLayoutResult LayoutOnce(Font& font, std::string_view utf8, const TextSettings& st) {
    TextLayoutResult result;
    const int px = st.pixelSize;
    if (px <= 0) return result;

    std::vector<std::u32string> paragraphs(1);
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n') paragraphs.emplace_back();
        else if (c != U'\r') paragraphs.back().push_back(c);
    }

    auto advance = [&](char32_t c) { return font.GetGlyph(c, px).advance; };
    const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<Line> lines;
    for (size_t pi = 0; pi < paragraphs.size(); ++pi) {
        const std::u32string& p = paragraphs[pi];
        size_t start = 0;
        // The body runs once even for an empty paragraph, so a blank line still takes up height.
        do {
            float width = 0;
            size_t lastBreak = 0, end = p.size(), i = start;
            for (; i < p.size(); ++i) {
                if (i > start && CanBreakBefore(p, i)) lastBreak = i;
                float a = advance(p[i]);
                // The first character is accepted however wide it is, so the loop always advances.
                // Spaces may hang past the box: with advances of 10 and a box of 50, "hello world"
                // overflows at the "w" and breaks there, leaving "hello" 50 wide once its space is
                // trimmed.
                if (wrap && i > start && width + a > st.box.x && !IsSpace(p[i])) {
                    // A lastBreak not past start means the line offers no break, so the word is
                    // cut before the character that overflowed.
                    end = lastBreak > start ? lastBreak : i;
                    break;
                }
                width += a;
            }
            // Measured again without trailing spaces, so that they do not shift centred or
            // right-aligned lines.
            float shown = 0;
            size_t last = end;
            while (last > start && IsSpace(p[last - 1])) --last;
            for (size_t k = start; k < last; ++k) shown += advance(p[k]);
            lines.push_back({pi, start, last, shown});
            start = end;
            while (start < p.size() && IsSpace(p[start])) ++start; // the spaces a line broke at vanish
        } while (start < p.size());
    }

    Font::LineMetrics m = font.Metrics(px);
    float lineHeight = (m.lineHeight > 0 ? m.lineHeight : px * 1.2f) * st.lineSpacing;
    for (const Line& l : lines) result.preferredSize.x = std::max(result.preferredSize.x, l.width);
    result.preferredSize.y = lineHeight * static_cast<float>(lines.size());

    size_t shownLines = lines.size();
    if (st.verticalOverflow == VerticalWrapMode::Truncate && lineHeight > 0) {
        auto fit = static_cast<size_t>(std::floor((st.box.y + 0.01f) / lineHeight));
        shownLines = std::min(shownLines, std::max<size_t>(fit, 1));
    }
    float blockHeight = lineHeight * static_cast<float>(shownLines);
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, giving column 2 and
    // row 1.
    int column = static_cast<int>(st.alignment) % 3, row = static_cast<int>(st.alignment) / 3;
    // With y up, a block 40 high in a box of 100 has its top at 100, 70 or 40 for the upper,
    // middle and lower rows.
    float blockTop = row == 0 ? st.box.y : row == 1 ? (st.box.y + blockHeight) * 0.5f : blockHeight;
    float inset = (lineHeight - (m.ascender - m.descender)) * 0.5f; // centres the glyphs in a spaced line

    for (size_t k = 0; k < shownLines; ++k) {
        const Line& l = lines[k];
        const std::u32string& p = paragraphs[l.paragraph];
        result.lines.push_back(EncodeUtf8(std::u32string_view(p).substr(l.start, l.end - l.start)));
        float pen = column == 0 ? 0 : column == 1 ? (st.box.x - l.width) * 0.5f : st.box.x - l.width;
        pen = std::round(pen);
        // Computed from the block's top for each line, so rounding to whole pixels does not add up
        // down the text.
        float baseline = std::round(blockTop - static_cast<float>(k) * lineHeight - inset - m.ascender);
        for (size_t i = l.start; i < l.end; ++i) {
            Font::Glyph g = font.GetGlyph(p[i], px);
            // Glyphs without a bitmap make no quad but still move the pen.
            if (g.width > 0 && g.height > 0) {
                Vector2 min(pen + static_cast<float>(g.left),
                            baseline + static_cast<float>(g.top - g.height));
                result.glyphs.push_back({min, min + Vector2(g.width, g.height), g.atlas});
            }
            pen += g.advance;
        }
    }
    return result;
}

TextLayoutResult LayoutText(Font& font, std::string_view utf8, const TextSettings& st) {
    // A full atlas empties itself while glyphs are added; places taken before
    // that are stale, so lay out again into the fresh atlas.
    uint64_t generation = font.atlas().generation();
    TextLayoutResult result = LayoutOnce(font, utf8, st);
    if (font.atlas().generation() != generation) result = LayoutOnce(font, utf8, st);
    return result;
}

} // namespace pea
