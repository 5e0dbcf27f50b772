#pragma once
// Image: a sprite (or plain colour) drawn over its RectTransform's rectangle.
//   Simple - the whole sprite stretched over the rectangle.
//   Sliced - nine-slice: the sprite's border keeps its size, the middle stretches
//            (panel backgrounds, buttons).
//   Filled - only the `fillAmount` fraction is drawn, cut horizontally,
//            vertically or as a clock sweep (progress bars, cool-downs).
#include "engine/core/Enum.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace pea {

enum class ImageType { Simple, Sliced, Filled };
PEA_ENUM(ImageType, Simple, Sliced, Filled)

enum class FillMethod { Horizontal, Vertical, Radial360 };
PEA_ENUM(FillMethod, Horizontal, Vertical, Radial360)

class Image final : public Graphic {
    PEA_COMPONENT(Image, Graphic)

    Image() = default;

    /// The picture; a plain rectangle of `color` when empty.
    std::shared_ptr<Sprite> sprite;
    /// Shown instead of `sprite` while set (set at run time, never saved).
    const std::shared_ptr<Sprite>& overrideSprite() const { return m_overrideSprite; }
    void overrideSprite(std::shared_ptr<Sprite> s) { m_overrideSprite = std::move(s); }
    /// The sprite drawn: the override if set, else `sprite`.
    Sprite* activeSprite() const { return m_overrideSprite ? m_overrideSprite.get() : sprite.get(); }
    /// Sizes the rectangle to the sprite's pixels (at 100 pixels per unit, one pixel per canvas unit).
    void SetNativeSize();

    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom,
    /// 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise when true.
    bool fillClockwise = true;

    /// Fraction drawn by a Filled image, clamped to 0..1.
    float fillAmount() const { return m_fillAmount; }
    void fillAmount(float f) { m_fillAmount = Clamp01(f); }

    void PopulateMesh(UIMesh& mesh) const override;
    UITexture mainTexture() const override;

    float m_fillAmount = 1;

private:
    std::shared_ptr<Sprite> m_overrideSprite;
    void AddFilled(UIMesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c) const;
    void AddSliced(UIMesh& mesh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Vector4 border,
                   Vector4 uvBorder, Color c) const;
};

} // namespace pea
