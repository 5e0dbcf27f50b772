/*
 * Filters what enters by tag and layer, counts it per object in m_inside, and fires the bound
 * events on an object's first enter and last exit.
 */
#include "engine/physics/TriggerVolume.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace pea {

PEA_REGISTER(TriggerVolume) {
    t.Field("tag", &TriggerVolume::tag);
    t.Field("layerMask", &TriggerVolume::layerMask);
    t.Field("onEnter", &TriggerVolume::onEnter);
    t.Field("onExit", &TriggerVolume::onExit);
}

namespace {
GameObject* Visitor(Collider& other) {
    Rigidbody* rb = other.attachedRigidbody();
    return rb ? rb->gameObject() : other.gameObject();
}
} // namespace

bool TriggerVolume::Accepts(const GameObject& go) const {
    if (!tag.empty() && go.tag != tag) return false;
    // Bit 3 of mask 8 is set, so layer 3 passes; `& 31` keeps the shift within the mask's 32 bits.
    return (static_cast<unsigned>(layerMask) >> (go.layer() & 31)) & 1u;
}

void TriggerVolume::OnTriggerEnter(Collider& other) {
    GameObject* go = Visitor(other);
    if (!Accepts(*go)) return;
    // Contacts reach disabled components too: a switched-off volume counts but stays quiet.
    if (m_inside.Enter(*go, other) && enabled()) onEnter.Invoke(go);
}

void TriggerVolume::OnTriggerExit(Collider& other) {
    GameObject* go = Visitor(other);
    // No Accepts test here: an object whose tag or layer changed inside must still be counted out.
    if (m_inside.Exit(*go, other) && enabled()) onExit.Invoke(go);
}

} // namespace pea
