/*
 * Hides the listed beans when the prop awakes and shows them when ActionProp's touch handler calls
 * Split; empty entries are skipped.
 */
#include "game/props/SplitPea.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "game/props/Pea.h"

namespace pea {

PEA_REGISTER(SplitPea) { t.Field("peas", &SplitPea::peas); }

void SplitPea::Awake() {
    for (const Ref<Pea>& pea : peas)
        if (pea) pea->gameObject()->SetActive(false);
}

void SplitPea::Split() {
    for (const Ref<Pea>& pea : peas)
        if (pea) pea->gameObject()->SetActive(true);
}

} // namespace pea
