#include "game/ui/UprightNotice.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace pea {

PEA_REGISTER(UprightNotice) {
    t.Field("minAspect", &UprightNotice::minAspect);
    t.Field("notice", &UprightNotice::notice);
}

void UprightNotice::Awake() { Engine::Current().screen.minAspect = minAspect; }

void UprightNotice::Update() {
    if (!notice) return;
    const ScreenState& s = Engine::Current().screen;
    const bool banded = s.banded();
    if (notice->gameObject()->activeSelf() != banded) notice->gameObject()->SetActive(banded);
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!banded || !canvas || canvas->scaleFactor() <= 0) return;
    // The bar above the band, in canvas units; the notice sits in its middle.
    float bar = (float(s.height) - s.area().height) * 0.5f / canvas->scaleFactor();
    Vector2 at(0, -bar * 0.5f);
    if (notice->anchoredPosition() != at) notice->anchoredPosition(at);
}

} // namespace pea
