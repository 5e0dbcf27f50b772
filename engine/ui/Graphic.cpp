#include "engine/ui/Graphic.h"

#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace pea {

PEA_REGISTER(Graphic) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    // An empty reference is looked up again here, so an object without the component repeats the
    // search on each call.
    if (!m_rect) m_rect = GetComponent<RectTransform>();
    return m_rect.get();
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

Color Graphic::DrawColor() const {
    float fade = CanvasGroup::AlphaAt(gameObject());
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
            color.a * stateTint.a * fade};
}

} // namespace pea
