/*
 * Makes sprites from a texture or from a PNG with an optional settings file beside it, and
 * registers the PNG loader for them. LoadFile first has Create build a sprite over the whole
 * picture, then lets the settings override single values, and checks the outcome before handing it
 * out.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/render/JsonFields.h"

#include <filesystem>
#include <fstream>

namespace pea {

// Bad arguments fall back instead of failing: no texture gives the white one, an empty rect the
// whole picture, and a pixelsPerUnit of 0 or less becomes 100.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    auto s = std::make_shared<Sprite>();
    if (!texture) texture = Texture2D::White();
    if (rect.width <= 0 || rect.height <= 0)
        rect = Rect(0, 0, float(texture->width()), float(texture->height()));
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
    s->border = border;
    return s;
}

// Returns left, bottom, right and top as fractions of the texture: Rect(64, 0, 64, 128) in a
// 256x256 picture gives 0.25, 0, 0.5, 0.5. The divisor is 1 when no texture is set.
Vector4 Sprite::uv() const {
    const float w = float(texture ? texture->width() : 1), h = float(texture ? texture->height() : 1);
    return {rect.xMin() / w, rect.yMin() / h, rect.xMax() / w, rect.yMax() / h};
}

// A 200x100 pixel rect at 100 pixels per unit measures 2 by 1 units.
Vector2 Sprite::unitSize() const { return rect.size() / pixelsPerUnit; }

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& filePath) {
    auto texture = Texture2D::LoadFile(filePath);
    if (!texture) return nullptr;
    // Sprites are mostly UI pictures: no tiling, so edges do not bleed from the far side.
    texture->wrapMode = TextureWrapMode::Clamp;
    auto sprite = Create(texture);

    std::filesystem::path meta(filePath);
    // Replaces the .png ending, so hero.png looks for hero.sprite.json.
    meta.replace_extension(".sprite.json");
    std::error_code ec;
    // Having no settings file is normal and keeps the defaults. Passing the error code stops the
    // check from throwing.
    if (!std::filesystem::is_regular_file(meta, ec)) return sprite;
    JsonFile file(meta.string());
    if (!file.ok()) return nullptr;
    // Copied over only when the read succeeds, so an absent field keeps the value from Create.
    float rect[4], pivot[2], border[4];
    if (file.Floats("rect", rect, 4)) sprite->rect = Rect(rect[0], rect[1], rect[2], rect[3]);
    if (file.Floats("pivot", pivot, 2)) sprite->pivot = {pivot[0], pivot[1]};
    if (file.Floats("border", border, 4)) sprite->border = {border[0], border[1], border[2], border[3]};
    file.Number("pixelsPerUnit", sprite->pixelsPerUnit);
    file.Enum("filter", texture->filterMode);
    file.RejectUnknown({"rect", "pivot", "border", "pixelsPerUnit", "filter"});
    // The checks do not return early, so one load can report several mistakes.
    if (sprite->pixelsPerUnit <= 0) file.Error("pixelsPerUnit", "must be above 0");
    const Rect& r = sprite->rect;
    if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.xMax() > texture->width() ||
        r.yMax() > texture->height())
        file.Error("rect", "must lie inside the " + std::to_string(texture->width()) + "x" +
                               std::to_string(texture->height()) + " picture");
    // x and z share the width, y and w the height. Borders may just meet: 16 + 16 fits a rect 32
    // wide, 16 + 17 does not.
    if (sprite->border.x + sprite->border.z > r.width || sprite->border.y + sprite->border.w > r.height)
        file.Error("border", "is wider or taller than the rect");
    return file.failed() ? nullptr : sprite;
}

PEA_RESOURCE_LOADER(Sprite, (std::vector<std::string>{".png"}), Sprite::LoadFile);

} // namespace pea
