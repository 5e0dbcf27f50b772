#pragma once
// Text: a UTF-8 label drawn in its RectTransform's rectangle. Glyphs are
// rendered at the size they appear on screen (font size × the canvas's scale
// factor), so text stays sharp on any screen; the layout is redone only when
// the text, its settings, the rectangle or the scale change.
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <memory>
#include <string>

namespace pea {

class Text final : public Graphic {
    PEA_COMPONENT(Text, Graphic)

    Text() = default;

    const std::string& text() const { return m_Text; }
    void text(std::string value) { m_Text = std::move(value); }

    /// The font; the default (Chinese and Latin) font when empty.
    std::shared_ptr<Font> font;
    /// Glyph size in canvas units.
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;

    /// The font drawn with: `font`, else the default one (may be null when it is missing).
    Font* activeFont() const;
    /// The current layout, in pixels at the canvas's scale (see TextLayout.h).
    const TextLayoutResult& Layout() const;
    /// Size the text needs, canvas units: its widest line and all its lines.
    float preferredWidth() const;
    float preferredHeight() const;

    void PopulateMesh(UIMesh& mesh) const override;
    UITexture mainTexture() const override;
    bool snapsToPixels() const override { return true; }

    std::string m_Text;

private:
    float PixelScale() const;
    struct Key {
        std::string text;
        int fontSize = 0;
        Vector2 box{0};
        float scale = 0, lineSpacing = 0;
        TextAnchor alignment{};
        HorizontalWrapMode horizontal{};
        VerticalWrapMode vertical{};
        const Font* font = nullptr;
        uint64_t generation = 0;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey() const;
    mutable Key m_key;
    mutable TextLayoutResult m_layout;
    mutable bool m_laidOut = false;
};

} // namespace pea
