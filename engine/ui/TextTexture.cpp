#include "engine/ui/TextTexture.h"

#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace pea {

std::shared_ptr<Texture2D> TextTexture(Font* font, std::string_view text, int pixelSize, Color ink,
                                       Color paper, int width, int height) {
    if (!font || width <= 0 || height <= 0) return nullptr;
    const std::u32string codes = DecodeUtf8(text);
    // Too wide at the asked size: the size that fits, measured once.
    auto measure = [&](int size) {
        float w = 0;
        for (char32_t c : codes) w += font->GetGlyph(c, size).advance;
        return w;
    };
    int size = std::max(pixelSize, 4);
    const float margin = height * 0.3f;
    if (float w = measure(size); w > width - 2 * margin)
        size = std::max(4, int(size * (width - 2 * margin) / w));
    const float lineWidth = measure(size);
    const Font::LineMetrics m = font->Metrics(size);

    auto tex = std::make_shared<Texture2D>(width, height, paper);
    std::vector<uint8_t>& px = tex->mutablePixels();
    const auto& atlas = font->atlas();
    const std::vector<uint8_t>& cover = atlas.pixels();
    // Baseline so the ascender-to-descender box sits in the middle; rows are bottom first.
    const float baseline = (height - (m.ascender + m.descender)) * 0.5f;
    float pen = (width - lineWidth) * 0.5f;
    for (char32_t c : codes) {
        const Font::Glyph& g = font->GetGlyph(c, size);
        for (int gy = 0; g.present && gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                int x = int(std::lround(pen)) + g.left + gx;
                int y = int(std::lround(baseline)) + g.top - 1 - gy;
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                float a = cover[size_t(g.atlas.y + gy) * atlas.width() + g.atlas.x + gx] / 255.f * ink.a;
                uint8_t* p = &px[(size_t(y) * width + x) * 4];
                const float in[3] = {ink.r, ink.g, ink.b};
                for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(p[k] * (1 - a) + in[k] * 255 * a));
                p[3] = uint8_t(std::max<float>(p[3], a * 255));
            }
        pen += g.advance;
    }
    tex->Apply();
    return tex;
}

} // namespace pea
