/*
 * Pushes what its trigger overlaps, once per body for each use from the pool. InitObj clears both
 * records and starts the timer that ends in returnToPool. OnTriggerStay picks the response: a
 * Character or a Rocket gets its own Impacted, another rigid body a plain force.
 */
#include "game/traps/KickImpact.h"

#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Character.h"
#include "game/traps/ObjectPool.h"
#include "game/traps/Rocket.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(KickImpact) {
    t.Field("aliveTime", &KickImpact::aliveTime);
    t.Field("stiffenTime", &KickImpact::stiffenTime);
    t.Field("forceRatio", &KickImpact::forceRatio);
}

void KickImpact::InitObj() {
    // The object is reused, so records left from its last use would exempt those targets from this
    // one.
    everKicks.clear();
    m_pushed.clear();
    Invoke(&KickImpact::returnToPool, aliveTime);
}

void KickImpact::returnToPool() {
    if (ObjectPool::instance) ObjectPool::instance->SaveObjToPool(thisType, this);
}

void KickImpact::OnTriggerStay(Collider& other) {
    // The stay event repeats, so each collider is examined once. m_pushed then covers bodies with
    // several colliders: three on one body still give one push.
    if (std::find(everKicks.begin(), everKicks.end(), &other) != everKicks.end()) return;
    everKicks.push_back(&other);
    Rigidbody* body = other.attachedRigidbody();
    const GameObject* root = body ? body->gameObject() : other.gameObject();
    if (std::find(m_pushed.begin(), m_pushed.end(), root) != m_pushed.end()) return;

    Vector3 from = transform()->position();
    if (Character* c = root->GetComponent<Character>()) {
        Vector3 to = c->impactCenter ? c->impactCenter->position() : c->transform()->position();
        c->Impacted(Normalize(to - from) * forceRatio, stiffenTime);
    } else if (Rocket* r = root->GetComponent<Rocket>()) {
        r->Impacted(Normalize(other.transform()->position() - from), forceRatio);
    } else if (body) {
        body->AddForce(Normalize(other.transform()->position() - from) * forceRatio);
    } else {
        return;
    }
    m_pushed.push_back(root);
}

} // namespace pea
