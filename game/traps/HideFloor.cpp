#include "game/traps/HideFloor.h"

#include "engine/core/Field.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/traps/PlayerTouches.h"

namespace pea {

PEA_REGISTER(HideFloor) {
    t.Field("blueMater", &HideFloor::blueMater);
    t.Field("yellowMater", &HideFloor::yellowMater);
    t.Field("redMater", &HideFloor::redMater);
    t.Field("changeTime", &HideFloor::changeTime);
}

void HideFloor::Awake() {
    thisCollider = GetComponent<BoxCollider>();
    thisMesh = GetComponent<MeshRenderer>();
    materBlue = {blueMater};
    materYellow = {yellowMater};
    materRed = {redMater};
}

void HideFloor::nowState(HideFloorState state) {
    NowState = state;
    switch (state) {
    case HideFloorState::蓝:
        // Blue alone clears the flag, which idles Update and lets the next contact start a new
        // cycle.
        ischanging = false;
        changeTimeIndex = 0;
        if (thisCollider) thisCollider->enabled(true);
        if (thisMesh) {
            thisMesh->enabled(true);
            thisMesh->sharedMaterials(materBlue);
        }
        break;
    case HideFloorState::黄:
        changeTimeIndex = changeTime;
        if (thisMesh) thisMesh->sharedMaterials(materYellow);
        break;
    case HideFloorState::红:
        changeTimeIndex = changeTime;
        if (thisMesh) thisMesh->sharedMaterials(materRed);
        break;
    case HideFloorState::隐藏:
        // With a changeTime of 2, yellow and red last 2 seconds each and hidden lasts 10, so a
        // cycle takes 14.
        changeTimeIndex = changeTime * 5;
        if (thisCollider) thisCollider->enabled(false);
        if (thisMesh) thisMesh->enabled(false);
        break;
    }
}

float HideFloor::SecondsToAct() const {
    if (!ischanging) return -1;
    switch (NowState) {
    case HideFloorState::黄: return changeTimeIndex + changeTime;
    case HideFloorState::红: return changeTimeIndex;
    default: return -1;
    }
}

// Lasting contact counts as well as a fresh one, so a player still on the floor when it turns blue
// sets it off again.
void HideFloor::OnCollisionStay(const Collision& collision) {
    if (ischanging || !collision.collider() || !PlayerTouches::PlayerOf(*collision.collider())) return;
    nowState(HideFloorState::黄);
    ischanging = true;
    changeTimeIndex = changeTime;
}

void HideFloor::Update() {
    // changeTime has to be above 0.01: a countdown armed at or below that is never run down, and
    // the state would not advance.
    if (!ischanging || changeTimeIndex <= 0.01f) return;
    changeTimeIndex -= Time::deltaTime();
    if (changeTimeIndex > 0.01f) return;
    switch (NowState) {
    case HideFloorState::蓝: nowState(HideFloorState::黄); break;
    case HideFloorState::黄: nowState(HideFloorState::红); break;
    case HideFloorState::红: nowState(HideFloorState::隐藏); break;
    case HideFloorState::隐藏: nowState(HideFloorState::蓝); break;
    }
}

} // namespace pea
