#pragma once
// Text layout: UTF-8 text broken into lines that fit a box and placed glyph by
// glyph, in pixels. Lines break at line feeds, after spaces, and between
// Chinese characters (never putting closing punctuation such as "！" or "，"
// at the start of a line); a word longer than the box is cut where it must.
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/ui/GlyphAtlas.h"

#include <string>
#include <string_view>
#include <vector>

namespace pea {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
PEA_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
         LowerCenter, LowerRight)

/// Wrap breaks lines at the box's width; Overflow lets them run past it.
enum class HorizontalWrapMode { Wrap, Overflow };
PEA_ENUM(HorizontalWrapMode, Wrap, Overflow)
/// Truncate drops lines below the box (the first line always shows); Overflow keeps them.
enum class VerticalWrapMode { Truncate, Overflow };
PEA_ENUM(VerticalWrapMode, Truncate, Overflow)

struct TextSettings {
    int pixelSize = 14;
    /// The box, pixels.
    Vector2 box{100, 20};
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    /// Multiplies the font's line height.
    float lineSpacing = 1;
};

struct PlacedGlyph {
    /// Bitmap corners, pixels from the box's bottom-left corner, y up.
    Vector2 min, max;
    AtlasRect atlas;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    /// The text of each line shown, without the spaces it broke at.
    std::vector<std::string> lines;
    /// Width of the widest line and height of all lines (before truncation), pixels.
    Vector2 preferredSize{0};
};

/// Code points of UTF-8 text; a malformed sequence reads as U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

TextLayoutResult LayoutText(Font& font, std::string_view utf8, const TextSettings& settings);

} // namespace pea
