/*
 * Two methods keep each other going through Invoke: ResetBall schedules Swell six seconds later,
 * and Swell schedules ResetBall. Start enters the loop once. Both reach their Invoke wherever the
 * player is, because skipping it even once would end the cycle.
 */
#include "game/traps/SwellBall.h"

#include "engine/anim/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/levels/PeaLevel.h"
#include "game/traps/ObjectPool.h"

namespace pea {

PEA_REGISTER(SwellBall) {
    t.Field("thisType", &SwellBall::thisType);
    t.Field("impactInsT", &SwellBall::impactInsT);
    t.Operation("Swell", &SwellBall::Swell);
    t.Operation("ResetBall", &SwellBall::ResetBall);
}

void SwellBall::Awake() { thisSource = GetComponent<AudioSource>(); }

void SwellBall::Start() { ResetBall(); }

bool SwellBall::InPlayersMap() const {
    GameManager* gm = GameManager::instance.get();
    LevelBase* level = gm ? gm->nowLevel.get() : nullptr;
    // With no manager or no level the ball counts as being elsewhere, so it neither scales nor
    // blasts.
    return level && level->FindPeaLevel()->nowMap() == thisType;
}

void SwellBall::ResetBall() {
    // Skipped while the player is elsewhere, so a ball that swelled just before they left keeps
    // scale 2 until a reset finds them back.
    if (InPlayersMap()) Tween::Scale(transform(), Vector3(1), 0.1f).SetLink(this);
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::膨胀提示音效, thisSource.get(), false);
    Invoke(&SwellBall::Swell, 6);
}

void SwellBall::Swell() {
    if (InPlayersMap()) {
        Tween::Scale(transform(), Vector3(2), 0.1f).SetLink(this);
        if (ObjectPool::instance)
            ObjectPool::instance->SpawnFromPool(PoolObjType::膨胀球爆炸冲击波,
                                                impactInsT ? impactInsT.get() : transform(), false);
    }
    Invoke(&SwellBall::ResetBall, 6);
}

} // namespace pea
