/*
 * Ties a sub-map's kind and arrival point to its root object, which PeaLevel reads when it builds
 * its registry and connects doors.
 */
#include "game/levels/Map.h"

#include "engine/core/Field.h"
#include "game/core/GameManager.h"
#include "game/levels/PeaLevel.h"

namespace pea {

PEA_REGISTER(Map) {
    t.Field("thisType", &Map::thisType);
    t.Field("TPpoint", &Map::TPpoint);
}

Routine Map::SaveIndex() {
    // Tests both links, since both are dereferenced right after the loop with no wait in between.
    auto levelThere = [] { return GameManager::instance && GameManager::instance->nowLevel; };
    while (!levelThere()) co_await NextFrame();
    GameManager::instance->nowLevel->FindPeaLevel()->SaveMap(thisType, gameObject());
}

} // namespace pea
