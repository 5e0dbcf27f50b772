#include "game/player/PlayerHitChecker.h"

#include "engine/core/Field.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(PlayerHitChecker) {
    t.Field("m_Player", &PlayerHitChecker::m_Player);
    t.Field("thisTarget", &PlayerHitChecker::thisTarget);
    t.Field("checkColdFull", &PlayerHitChecker::checkColdFull);
}

void PlayerHitChecker::ResetJumpCold() {
    stayCollider.clear();
    if (m_Player) m_Player->isOnGround(false);
    checkCold = checkColdFull;
}

void PlayerHitChecker::InitChecker() {
    stayCollider.clear();
    checkCold = 0;
}

void PlayerHitChecker::Update() {
    if (checkCold > 0) checkCold -= Time::deltaTime();
}

// The engine's first report of a pair is its enter; counting it like a stay
// report lands the player in the step it touches the floor, not one later.
void PlayerHitChecker::OnTriggerEnter(Collider& other) { Count(other); }
void PlayerHitChecker::OnTriggerStay(Collider& other) { Count(other); }

void PlayerHitChecker::OnTriggerExit(Collider& other) {
    auto it =
        std::find_if(stayCollider.begin(), stayCollider.end(), [&](auto& c) { return c.get() == &other; });
    if (it == stayCollider.end()) return;
    stayCollider.erase(it);
    UpdateFlag();
}

void PlayerHitChecker::Count(Collider& other) {
    if (!m_Player) return;
    // Floors and walls are solid. A trigger volume (a bean, a door, a revive point)
    // must never hold the bean up in mid-air or let it jump off a pickup, whatever
    // layer the level put it on.
    if (other.isTrigger) return;
    // Rising past a ledge must not land the player on it.
    if (thisTarget == PlayerCheckTarget::ground && m_Player->thisRigd &&
        m_Player->thisRigd->velocity().y >= 0.01f)
        return;
    if (std::any_of(stayCollider.begin(), stayCollider.end(), [&](auto& c) { return c.get() == &other; }))
        return;
    if (checkCold > 0) return;
    stayCollider.push_back(&other);
    UpdateFlag();
}

void PlayerHitChecker::UpdateFlag() {
    if (!m_Player) return;
    // A collider destroyed while this sensor was inactive never sent its exit.
    std::erase_if(stayCollider, [](auto& c) { return !c; });
    bool on = !stayCollider.empty();
    switch (thisTarget) {
    case PlayerCheckTarget::ground: m_Player->isOnGround(on); break;
    case PlayerCheckTarget::front: m_Player->frontObstruct = on; break;
    case PlayerCheckTarget::back: m_Player->backObstruct = on; break;
    case PlayerCheckTarget::left: m_Player->leftObstruct = on; break;
    case PlayerCheckTarget::right: m_Player->rightObstruct = on; break;
    }
}

} // namespace pea
