#include "game/player/Player.h"

#include "game/core/GameManager.h"

namespace pea {

PEA_REGISTER(Player) {}

void Player::Start() {
    if (GameManager::instance) GameManager::instance->m_Player = this;
}

} // namespace pea
