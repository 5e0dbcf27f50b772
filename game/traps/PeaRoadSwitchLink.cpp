/*
 * Ties a switch's press and reset to one entry of the road's roadLock, together with the matching
 * change to the visible piece. Without a road, only the visible change happens.
 */
#include "game/traps/PeaRoadSwitchLink.h"

#include "engine/anim/Tween.h"
#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "game/traps/PeaRoad.h"

namespace pea {

PEA_REGISTER(PeaRoadSwitchLink) {
    t.Field("linkNumber", &PeaRoadSwitchLink::linkNumber);
    t.Field("moveTarget", &PeaRoadSwitchLink::moveTarget);
    t.Field("moveTime", &PeaRoadSwitchLink::moveTime);
}

void PeaRoadSwitchLink::PlaceShort() {
    Vector3 p = transform()->localPosition();
    // With a target Z of 10 and a Z scale of 4, the piece waits at 6.
    transform()->localPosition(Vector3(p.x, p.y, moveTarget.z - transform()->localScale().z));
}

void PeaRoadSwitchLink::Awake() {
    if (Moving()) PlaceShort();
}

void PeaRoadSwitchLink::SwitchOn() {
    if (road) road->roadLock[linkNumber] = true;
    if (Moving()) Tween::LocalMove(transform(), moveTarget, moveTime).SetLink(this);
    else gameObject()->SetActive(false);
}

void PeaRoadSwitchLink::SwitchInit() {
    if (road) road->roadLock[linkNumber] = false;
    if (Moving()) {
        // A slide still running would carry the piece on to its target after the reset.
        Tween::Kill(transform());
        PlaceShort();
    } else {
        gameObject()->SetActive(true);
    }
}

} // namespace pea
