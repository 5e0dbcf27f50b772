/*
 * Draws pictures from shapes given as functions that map a point in pixels to a signed distance,
 * negative inside, with y growing downwards. Shapes are combined by wrapping such functions in new
 * ones, and nothing is computed until a canvas samples them at its pixel centres. The canvas turns
 * distance into coverage and blends the colour over what is there, so the order of drawing calls
 * is the order of layers. Text is rendered by FreeType and converted to a distance grid, which
 * lets it be grown, outlined and shaded like other shapes. Saving writes a PNG and a small JSON
 * file beside it.
 */
#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace uiart {

// Skips the first character unread, so the string needs its leading #.
vec4 Hex(const char* hex, float alpha) {
    unsigned v = unsigned(std::strtoul(hex + 1, nullptr, 16));
    return vec4(((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, alpha);
}

// Positive k mixes towards white and negative k towards black, with alpha kept: -0.16 leaves 84%
// of each channel.
vec4 Shade(vec4 c, float k) {
    vec3 rgb = k >= 0 ? glm::mix(vec3(c), vec3(1), k) : vec3(c) * (1 + k);
    return vec4(rgb, c.a);
}

Sdf Circle(vec2 c, float r) {
    return [=](vec2 p) { return glm::length(p - c) - r; };
}
// Exact only on the outline. With radii 56 and 9, a point 112 to the right of the centre gives 9
// although the edge is 56 away, so Grow widens a flat ellipse unevenly.
Sdf Ellipse(vec2 c, vec2 r) {
    return [=](vec2 p) {
        vec2 q = (p - c) / r;
        float k = glm::length(q);
        return (k - 1) * std::min(r.x, r.y);
    };
}
// The half size includes the rounded corners, so r should not exceed its smaller side.
Sdf RoundBox(vec2 c, vec2 half, float r) {
    return [=](vec2 p) {
        vec2 q = glm::abs(p - c) - (half - vec2(r));
        return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
    };
}
namespace {
float SegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    // Clamping to 0..1 makes points beyond an end measure to that end, giving round caps. The tiny
    // floor lets a and b coincide, which draws a dot.
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.f, 1.f);
    return glm::length(pa - ba * h);
}
} // namespace
Sdf Capsule(vec2 a, vec2 b, float r) {
    return [=](vec2 p) { return SegmentDistance(p, a, b) - r; };
}
Sdf Polyline(std::vector<vec2> pts, float r) {
    return [=](vec2 p) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
        return d - r;
    };
}
// Needs at least one point, and neighbouring points must differ because the squared edge length is
// a divisor. Distances stay squared until the end to take a single root.
Sdf Polygon(std::vector<vec2> v) {
    return [=](vec2 p) {
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            vec2 e = v[j] - v[i], w = p - v[i];
            vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
            d = std::min(d, glm::dot(b, b));
            // Counts edges crossed by a horizontal ray from p, flipping the sign at each one, so
            // an odd count means inside. Testing one end with >= and the other with < keeps a
            // shared corner from counting twice. Either winding direction works.
            bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}
Sdf Star(vec2 c, float outer, float inner, int n, float deg) {
    std::vector<vec2> pts;
    for (int i = 0; i < n * 2; ++i) {
        // Starting at -90 points the first tip up, as y grows downwards. Five tips give steps of
        // 36 degrees, outer and inner radius in turn.
        float a = glm::radians(deg - 90 + 180.f / n * i);
        pts.push_back(c + vec2(std::cos(a), std::sin(a)) * (i % 2 ? inner : outer));
    }
    return Polygon(pts);
}
Sdf Ring(vec2 c, float r, float half) {
    return [=](vec2 p) { return std::fabs(glm::length(p - c) - r) - half; };
}
Sdf Arc(vec2 c, float r, float half, float a0, float a1) {
    std::vector<vec2> pts;
    // About one segment per 6 degrees: 180 to 360, the upper half circle here, takes 30.
    const int steps = std::max(4, int(std::fabs(a1 - a0) / 6));
    for (int i = 0; i <= steps; ++i) {
        float a = glm::radians(a0 + (a1 - a0) * i / steps);
        pts.push_back(c + vec2(std::cos(a), std::sin(a)) * r);
    }
    return Polyline(pts, half);
}
Sdf Union(Sdf a, Sdf b) {
    return [=](vec2 p) { return std::min(a(p), b(p)); };
}
Sdf Union(std::vector<Sdf> all) {
    return [=](vec2 p) {
        float d = 1e9f;
        for (auto& s : all) d = std::min(d, s(p));
        return d;
    };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [=](vec2 p) { return std::max(a(p), -b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](vec2 p) { return std::max(a(p), b(p)); };
}
// A negative d shrinks the shape.
Sdf Grow(Sdf a, float d) {
    return [=](vec2 p) { return a(p) - d; };
}
Sdf Move(Sdf a, vec2 by) {
    return [=](vec2 p) { return a(p - by); };
}

Canvas::Canvas(int w, int h) : m_w(w), m_h(h), m_px(size_t(w) * h, vec4(0)) {}

// Source-over blending with colours not premultiplied by alpha. Each colour is weighted by its
// alpha and the sum divided by the result, so the empty black background does not darken soft
// edges. Half over half gives an alpha of 0.75. The caller keeps x and y within the canvas.
void Canvas::Blend(int x, int y, vec4 c) {
    if (c.a <= 0) return;
    vec4& d = m_px[size_t(y) * m_w + x];
    float a = c.a + d.a * (1 - c.a);
    vec3 rgb = a > 0 ? (vec3(c) * c.a + vec3(d) * d.a * (1 - c.a)) / a : vec3(0);
    d = vec4(rgb, a);
}

void Canvas::Fill(const Sdf& s, vec4 colour) { Gradient(s, colour, colour, 0, 1); }

void Canvas::Gradient(const Sdf& s, vec4 top, vec4 bottom, float y0, float y1) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            vec2 p(x + 0.5f, y + 0.5f);
            float d = s(p);
            if (d > 1) continue;
            // A pixel whose centre lies on the edge gets half coverage, fading to none half a
            // pixel outside.
            float cover = std::clamp(0.5f - d, 0.f, 1.f);
            float t = std::clamp((p.y - y0) / std::max(y1 - y0, 1e-3f), 0.f, 1.f);
            vec4 c = glm::mix(top, bottom, t);
            c.a *= cover;
            Blend(x, y, c);
        }
}

void Canvas::Shadow(const Sdf& s, vec2 offset, float blur, vec4 colour) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            float d = s(vec2(x + 0.5f, y + 0.5f) - offset);
            if (d > blur) continue;
            // Runs from 1 at blur pixels inside the edge through 0.5 on it to 0 at blur pixels
            // outside, then is smoothed. blur must be above zero.
            float t = std::clamp(0.5f - d / (2 * blur), 0.f, 1.f);
            vec4 c = colour;
            c.a *= t * t * (3 - 2 * t);
            Blend(x, y, c);
        }
}

void Canvas::Sticker(const Sdf& s, const Style& st) {
    // An outline with zero alpha means none was chosen, so a darker shade of the fill is used.
    vec4 outline = st.outline.a > 0 ? st.outline : Shade(st.fill, -0.35f);
    Sdf outer = Grow(s, st.outlineWidth);
    if (st.shadow) Shadow(outer, vec2(0, st.shadowDrop), std::max(3.f, st.shadowDrop), Hex("#2E2A45", 0.28f));
    if (st.outlineWidth > 0) Fill(outer, outline);
    // Vertical extent of the shape, for the gradient and the bands.
    float top = 1e9f, bottom = -1e9f;
    // Sampling every second pixel is enough here, as the extent only places the gradient and
    // gloss.
    for (int y = 0; y < m_h; y += 2)
        for (int x = 0; x < m_w; x += 2)
            if (s(vec2(x + 0.5f, y + 0.5f)) < 0) {
                top = std::min(top, float(y));
                bottom = std::max(bottom, float(y));
            }
    // Nothing of the shape was found on the canvas, so there is no extent to shade across.
    if (top > bottom) return;
    if (st.flat) Fill(s, st.fill);
    else Gradient(s, Shade(st.fill, 0.22f), st.fill, top, bottom);
    // Cutting away a copy of the shape raised by the bevel leaves a darker lip along the bottom
    // edge.
    if (st.bevel > 0) Fill(Subtract(s, Move(s, vec2(0, -st.bevel))), Shade(st.fill, -0.16f));
    if (st.gloss) {
        // A soft band of light across the upper third, following the shape.
        Sdf band = Intersect(Grow(s, -std::max(3.f, st.outlineWidth * 0.6f)),
                             [=](vec2 p) { return p.y - (top + (bottom - top) * 0.36f); });
        Gradient(band, vec4(1, 1, 1, 0.45f), vec4(1, 1, 1, 0.05f), top, top + (bottom - top) * 0.36f);
    }
}

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Decodes UTF-8: the lead byte's high bits give the length and each following byte adds six bits.
// C3 A9 becomes (3 << 6) | 0x29 = 0xE9. A sequence cut off by the end of the string yields the
// bits read so far.
std::vector<uint32_t> Codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 31) : n == 3 ? (c & 15) : (c & 7);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 63);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Distance (pixels) from every pixel to the nearest pixel on the other side of
// the mask's edge, by dead reckoning: each pixel keeps its nearest seed and
// passes it to its neighbours in two sweeps.
std::vector<float> DistanceTo(const std::vector<float>& cover, int w, int h, bool inside) {
    const float big = 1e9f;
    // A seed of -1 means none has reached this pixel yet. If the mask has no pixel on the other
    // side, the distances all stay at big.
    std::vector<glm::ivec2> seed(size_t(w) * h, glm::ivec2(-1));
    std::vector<float> d(size_t(w) * h, big);
    auto is = [&](int x, int y) { return (cover[size_t(y) * w + x] >= 0.5f) == inside; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!is(x, y)) {
                d[size_t(y) * w + x] = 0;
                seed[size_t(y) * w + x] = {x, y};
            }
    // Takes over the neighbour's seed if it is nearer than the current one, measuring from the
    // seed itself so that errors do not add up step by step.
    auto relax = [&](int x, int y, int dx, int dy) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) return;
        glm::ivec2 s = seed[size_t(ny) * w + nx];
        if (s.x < 0) return;
        float dd = glm::length(vec2(x - s.x, y - s.y));
        if (dd < d[size_t(y) * w + x]) {
            d[size_t(y) * w + x] = dd;
            seed[size_t(y) * w + x] = s;
        }
    };
    // Works in place, so the order matters: seeds travel down and right, then the reverse run over
    // the same row carries them left. The second sweep does the same upwards.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            relax(x, y, -1, 0);
            relax(x, y, 0, -1);
            relax(x, y, -1, -1);
            relax(x, y, 1, -1);
        }
        for (int x = w - 1; x >= 0; --x) relax(x, y, 1, 0);
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            relax(x, y, 1, 0);
            relax(x, y, 0, 1);
            relax(x, y, 1, 1);
            relax(x, y, -1, 1);
        }
        for (int x = 0; x < w; ++x) relax(x, y, -1, 0);
    }
    return d;
}

} // namespace

Sdf Canvas::Text(const std::string& utf8, vec2 c, float size, float tracking) const {
    static FT_Library lib = nullptr;
    static FT_Face face = nullptr;
    // The library and face are opened once and shared by later calls, so the size has to be set on
    // each call.
    if (!lib) {
        if (FT_Init_FreeType(&lib) || FT_New_Face(lib, kFont, 0, &face)) {
            std::fprintf(stderr, "uiart: cannot open the font %s (install fonts-wqy-microhei)\n", kFont);
            std::exit(1);
        }
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size * 1.38f));
    const int w = m_w, h = m_h;
    auto cover = std::make_shared<std::vector<float>>(size_t(w) * h, 0.f);
    // Lay out once to measure, then draw centred.
    struct Glyph {
        std::vector<unsigned char> bits;
        int w, h, left, top;
        float x;
    };
    std::vector<Glyph> glyphs;
    float pen = 0, minY = 1e9f, maxY = -1e9f;
    for (uint32_t cp : Codepoints(utf8)) {
        // A character that fails to load is left out and takes no space.
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        Glyph gl{{}, int(g->bitmap.width), int(g->bitmap.rows), g->bitmap_left, g->bitmap_top, pen};
        // The bitmap is copied because the next load reuses the glyph slot. Rows are stepped by
        // pitch, which can differ from the width.
        for (int r = 0; r < gl.h; ++r)
            for (int k = 0; k < gl.w; ++k) gl.bits.push_back(g->bitmap.buffer[r * g->bitmap.pitch + k]);
        if (gl.w > 0) {
            // top is measured upwards from the baseline, hence the minus sign. Blank glyphs such
            // as spaces do not affect the vertical centring.
            minY = std::min(minY, -float(gl.top));
            maxY = std::max(maxY, float(gl.h - gl.top));
        }
        glyphs.push_back(std::move(gl));
        pen += float(g->advance.x) / 64 + tracking;
    }
    // Removes the tracking added after the last glyph, which would push the text off centre.
    pen -= tracking;
    const float ox = c.x - pen * 0.5f, oy = c.y - (minY + maxY) * 0.5f;
    for (const Glyph& g : glyphs)
        for (int r = 0; r < g.h; ++r)
            for (int k = 0; k < g.w; ++k) {
                int x = int(std::lround(ox + g.x)) + g.left + k, y = int(std::lround(oy)) - g.top + r;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                float& v = (*cover)[size_t(y) * w + x];
                // Keeping the larger value stops the edge of one glyph from erasing a neighbour it
                // overlaps.
                v = std::max(v, g.bits[size_t(r) * g.w + k] / 255.f);
            }
    // out holds the distance to the nearest ink for pixels outside the glyphs, and in the distance
    // to the nearest gap for pixels inside. Half a pixel is taken off below because the edge runs
    // between two pixel centres.
    auto out = DistanceTo(*cover, w, h, false), in = DistanceTo(*cover, w, h, true);
    auto field = std::make_shared<std::vector<float>>(size_t(w) * h);
    for (size_t i = 0; i < field->size(); ++i) {
        float cv = (*cover)[i];
        // Near the edge the glyph's own coverage is the best distance there is.
        if (cv > 0.02f && cv < 0.98f) (*field)[i] = 0.5f - cv;
        else (*field)[i] = cv >= 0.5f ? -(in[i] - 0.5f) : out[i] - 0.5f;
    }
    // The closure shares ownership of the grid, so it can outlive the canvas and is cheap to copy.
    // The grid has this canvas's size, and points beyond it read the nearest border pixel.
    return [field, w, h](vec2 p) {
        int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(int(p.y), 0, h - 1);
        return (*field)[size_t(y) * w + x];
    };
}

void Canvas::Paste(const Canvas& o, vec2 at, float scale) {
    const int w = int(o.m_w * scale), h = int(o.m_h * scale);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tx = int(at.x) + x, ty = int(at.y) + y;
            if (tx < 0 || ty < 0 || tx >= m_w || ty >= m_h) continue;
            // Box filter over the source pixels this one covers.
            vec4 sum(0);
            int n = 0;
            // At scale 0.5, row 3 averages source rows 6 and 7. From scale 1 up the range is
            // extended by one so that it holds at least one source pixel.
            for (int sy = int(y / scale); sy < std::min(o.m_h, int((y + 1) / scale) + (scale >= 1 ? 1 : 0));
                 ++sy)
                for (int sx = int(x / scale);
                     sx < std::min(o.m_w, int((x + 1) / scale) + (scale >= 1 ? 1 : 0)); ++sx) {
                    vec4 c = o.At(sx, sy);
                    // Colours are summed weighted by alpha so that transparent pixels do not tint
                    // the average. The colour is then divided by the summed alpha, but the alpha
                    // by the pixel count.
                    sum += vec4(vec3(c) * c.a, c.a);
                    ++n;
                }
            if (!n || sum.a <= 0) continue;
            vec4 c(vec3(sum) / sum.a, sum.a / n);
            Blend(tx, ty, c);
        }
}

bool Canvas::SavePng(const std::string& path) const {
    std::vector<unsigned char> rgba(size_t(m_w) * m_h * 4);
    for (size_t i = 0; i < m_px.size(); ++i)
        for (int k = 0; k < 4; ++k)
            rgba[i * 4 + k] = (unsigned char)(std::clamp(m_px[i][k], 0.f, 1.f) * 255 + 0.5f);
    // The PNG writer does not create folders, so this has to come first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!stbi_write_png(path.c_str(), m_w, m_h, 4, rgba.data(), m_w * 4)) {
        std::fprintf(stderr, "uiart: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// path has no extension, as both file names are built from it. If the PNG fails, no JSON is
// written. A zero border is left out of the JSON, which then holds just the filter.
bool Save(const Canvas& c, const std::string& path, glm::ivec4 border) {
    if (!c.SavePng(path + ".png")) return false;
    std::ofstream o(path + ".sprite.json", std::ios::binary);
    o << "{";
    if (border != glm::ivec4(0))
        o << "\"border\": [" << border.x << ", " << border.y << ", " << border.z << ", " << border.w << "], ";
    o << "\"filter\": \"Bilinear\"}\n";
    return bool(o);
}

} // namespace uiart
