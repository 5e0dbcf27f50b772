/*
 * Turns a label's text and settings into glyph quads. Layout() compares a key of the current
 * inputs with the key of the last layout and calls LayoutText when they differ; the preferred
 * sizes and PopulateMesh() read that cached result. Layout works in screen pixels while rectangles
 * and meshes are in canvas units, so sizes are multiplied by PixelScale() on the way in and
 * divided by it on the way out.
 */
#include "engine/ui/Text.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

#include <cmath>

namespace pea {

PEA_REGISTER(Text) {
    t.Field("text", &Text::m_Text);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("horizontalOverflow", &Text::horizontalOverflow);
    t.Field("verticalOverflow", &Text::verticalOverflow);
    t.Field("lineSpacing", &Text::lineSpacing);
}

PEA_RESOURCE_LOADER(Font, (std::vector<std::string>{".ttf", ".otf", ".ttc"}),
                    [](const std::string& file) -> std::shared_ptr<Resource> { return Font::Load(file); });

// The layout cache belongs to the original; a copy lays itself out when first drawn.

Font* Text::activeFont() const { return font ? font.get() : Font::Default().get(); }

// Without a canvas, or with a scale factor of zero or below, the scale is 1, so the divisions by
// it stay finite.
float Text::PixelScale() const {
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.f;
    return s > 0 ? s : 1.f;
}

Text::Key Text::CurrentKey() const {
    Key k;
    k.text = m_Text;
    k.fontSize = fontSize;
    auto* rt = rectTransform();
    k.box = rt ? rt->rect().size() : Vector2(0);
    k.scale = PixelScale();
    k.lineSpacing = lineSpacing;
    k.alignment = alignment;
    k.horizontal = horizontalOverflow;
    k.vertical = verticalOverflow;
    k.font = activeFont();
    // A refill of the atlas makes the stored glyph places stale, even when another text using the
    // font caused it, so the generation is part of the key.
    k.generation = k.font ? k.font->atlas().generation() : 0;
    return k;
}

const TextLayoutResult& Text::Layout() const {
    Key k = CurrentKey();
    if (m_laidOut && k == m_key) return m_layout;
    m_key = k;
    m_laidOut = true;
    m_layout = {};
    if (Font* f = const_cast<Font*>(k.font)) {
        TextSettings st;
        // A font size of 14 at scale 1.5 is laid out at 21 pixels; a size that rounds to zero or
        // below gives an empty layout.
        st.pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * k.scale));
        st.box = k.box * k.scale;
        st.alignment = alignment;
        st.horizontalOverflow = horizontalOverflow;
        st.verticalOverflow = verticalOverflow;
        st.lineSpacing = lineSpacing;
        m_layout = LayoutText(*f, m_Text, st);
        m_key.generation = f->atlas().generation(); // laying out may have refilled the atlas
    }
    return m_layout;
}

float Text::preferredWidth() const { return Layout().preferredSize.x / PixelScale(); }
float Text::preferredHeight() const { return Layout().preferredSize.y / PixelScale(); }

UITexture Text::mainTexture() const {
    Font* f = activeFont();
    return {nullptr, f ? &f->atlas() : nullptr};
}

void Text::PopulateMesh(UIMesh& mesh) const {
    auto* rt = rectTransform();
    Font* f = activeFont();
    if (!rt || !f) return;
    // Layout comes before the atlas size is read, since it may add glyphs to the atlas.
    const TextLayoutResult& layout = Layout();
    const float inv = 1.f / PixelScale();
    const Vector2 origin = rt->rect().min();
    const Vector2 atlasSize(f->atlas().width(), f->atlas().height());
    const Color c = DrawColor();
    for (const PlacedGlyph& g : layout.glyphs) {
        // A glyph is stored top row first, so its bottom edge is its last atlas row.
        Vector2 uvMin(g.atlas.x / atlasSize.x, (g.atlas.y + g.atlas.height) / atlasSize.y);
        Vector2 uvMax((g.atlas.x + g.atlas.width) / atlasSize.x, g.atlas.y / atlasSize.y);
        mesh.AddQuad(origin + g.min * inv, origin + g.max * inv, uvMin, uvMax, c);
    }
}

} // namespace pea
