/*
 * Turns a sprite and a rectangle into triangles. PopulateMesh gathers the rectangle, tinted
 * colour, texture coordinates and borders, then hands them to one of three builders chosen by the
 * image type. Positions and texture coordinates are cut by the same fractions, so a partial fill
 * reveals the picture instead of squashing it. The result depends on the RectTransform's current
 * size.
 */
#include "engine/ui/Image.h"

#include "engine/core/Field.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

#include <cmath>

namespace pea {

PEA_REGISTER(Image) {
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("fillAmount", &Image::m_fillAmount);
}

// An override set at run time stays with the original.

// A sprite made for 100 pixels per unit shows one texture pixel per canvas unit.
static float CanvasUnitsPerPixel(const Sprite& s) { return 100.f / s.pixelsPerUnit; }

void Image::SetNativeSize() {
    Sprite* s = activeSprite();
    auto* rt = rectTransform();
    if (!s || !rt) return;
    // A sprite 200 pixels wide at 50 pixels per unit gets 2 canvas units per pixel, so the
    // rectangle becomes 400 wide.
    Vector2 size = s->rect.size() * CanvasUnitsPerPixel(*s);
    rt->SetSizeWithCurrentAnchors(0, size.x);
    rt->SetSizeWithCurrentAnchors(1, size.y);
}

UITexture Image::mainTexture() const {
    Sprite* s = activeSprite();
    return {s ? s->texture.get() : nullptr, nullptr};
}

void Image::PopulateMesh(UIMesh& mesh) const {
    auto* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Color c = DrawColor();
    Vector2 uvMin(0), uvMax(1);
    Vector4 border(0), uvBorder(0);
    // With no sprite the texture range stays 0..1 and the borders stay zero, so even a sliced
    // image comes out as a single plain quad.
    if (Sprite* s = activeSprite()) {
        Vector4 uv = s->uv();
        uvMin = {uv.x, uv.y};
        uvMax = {uv.z, uv.w};
        border = s->border * CanvasUnitsPerPixel(*s);
        // A sprite without a texture divides by 1, which avoids reading a size through a null
        // pointer.
        Vector2 texels = s->texture ? Vector2(s->texture->width(), s->texture->height()) : Vector2(1);
        uvBorder = s->border / Vector4(texels, texels);
    }
    switch (type) {
    case ImageType::Simple: mesh.AddQuad(r.min(), r.max(), uvMin, uvMax, c); break;
    case ImageType::Sliced: AddSliced(mesh, r.min(), r.max(), uvMin, uvMax, border, uvBorder, c); break;
    case ImageType::Filled: AddFilled(mesh, r.min(), r.max(), uvMin, uvMax, c); break;
    }
}

void Image::AddFilled(UIMesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c) const {
    // The field is registered on the member itself, bypassing the setter's clamp, so the value is
    // clamped again here.
    float fill = Clamp01(m_fillAmount);
    if (fill <= 0) return;
    if (fill >= 1) {
        mesh.AddQuad(min, max, uvMin, uvMax, c);
        return;
    }
    if (fillMethod != FillMethod::Radial360) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vector2 lo = min, hi = max, uvLo = uvMin, uvHi = uvMax;
        // Origin 1 moves the low edge and other values move the high edge. With x from 0 to 200, a
        // fill of 0.25 and origin 1, the low edge lands at 150.
        if (fillOrigin == 1) { // from the right or the top
            lo[axis] = max[axis] - (max[axis] - min[axis]) * fill;
            uvLo[axis] = uvMax[axis] - (uvMax[axis] - uvMin[axis]) * fill;
        } else {
            hi[axis] = min[axis] + (max[axis] - min[axis]) * fill;
            uvHi[axis] = uvMin[axis] + (uvMax[axis] - uvMin[axis]) * fill;
        }
        mesh.AddQuad(lo, hi, uvLo, uvHi, c);
        return;
    }

    // Clock sweep: a fan around the centre through the points of the rectangle's
    // outline, worked out in a [-1, 1] square where the corners sit at 45° steps.
    static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};
    // The clamp keeps an out-of-range origin inside the four-entry table.
    float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
    float dir = fillClockwise ? -1.f : 1.f;
    float end = start + dir * 360.f * fill;
    auto vertexAt = [&](Vector2 square) {
        Vector2 t = square * 0.5f + 0.5f;
        return UIVertex{min + (max - min) * t, uvMin + (uvMax - uvMin) * t, c};
    };
    auto outline = [&](float degrees) {
        Vector2 d(std::cos(degrees * Deg2Rad), std::sin(degrees * Deg2Rad));
        // Dividing by the larger component pushes the point from the circle onto the square: 45°
        // gives (0.707, 0.707), which becomes the corner (1, 1).
        return vertexAt(d / std::max(std::abs(d.x), std::abs(d.y)));
    };
    std::vector<UIVertex> fan{vertexAt(Vector2(0)), outline(start)};
    // Corners strictly inside the sweep, in sweep order.
    float corner = fillClockwise ? std::ceil((start - 45.f) / 90.f - 1) * 90.f + 45.f
                                 : std::floor((start - 45.f) / 90.f + 1) * 90.f + 45.f;
    // Without these corner points the fan would cut straight across the rectangle's corners. From
    // -90 clockwise with a fill of 0.25 the end is -180; the first corner is -135, and the next,
    // -225, lies past the end.
    for (; fillClockwise ? corner > end : corner < end; corner += dir * 90.f) fan.push_back(outline(corner));
    fan.push_back(outline(end));
    mesh.AddFan(fan.data(), static_cast<int>(fan.size()));
}

void Image::AddSliced(UIMesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Vector4 border,
                      Vector4 uvBorder, Color c) const {
    // border and uvBorder: left, bottom, right, top. Borders wider than the
    // rectangle shrink together so the edges meet instead of overlapping.
    Vector2 size = max - min;
    // Left and right borders of 30 on a width of 40 scale by 40/60 to 20 each. The texture borders
    // are not scaled, so the full border art is squeezed into the narrower strip.
    for (int axis = 0; axis < 2; ++axis) {
        float sum = border[axis] + border[axis + 2];
        if (sum > size[axis] && sum > 0) {
            float k = std::max(size[axis], 0.f) / sum;
            border[axis] *= k;
            border[axis + 2] *= k;
        }
    }
    float xs[4] = {min.x, min.x + border.x, max.x - border.z, max.x};
    float ys[4] = {min.y, min.y + border.y, max.y - border.w, max.y};
    float us[4] = {uvMin.x, uvMin.x + uvBorder.x, uvMax.x - uvBorder.z, uvMax.x};
    float vs[4] = {uvMin.y, uvMin.y + uvBorder.y, uvMax.y - uvBorder.w, uvMax.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Columns or rows with no extent, such as a zero border or a middle squeezed away, add
            // no triangles.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
        }
}

} // namespace pea
