#include "engine/ui/CanvasGroup.h"

#include "engine/core/Field.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(CanvasGroup) { t.Field("alpha", &CanvasGroup::alpha); }

float CanvasGroup::AlphaAt(const GameObject* go) {
    float a = 1;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (g->enabled()) a *= std::clamp(g->alpha, 0.f, 1.f);
    return a;
}

} // namespace pea
