/*
 * Counts shotTimeIndex down in Update and fires when it runs out; Shot then draws the next wait,
 * which keeps the cannon going.
 */
#include "game/traps/ShellShoter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/traps/ObjectPool.h"
#include "game/traps/Shell.h"

namespace pea {

PEA_REGISTER(ShellShoter) {
    t.Field("shotLag", &ShellShoter::shotLag);
    t.Field("shotDurationMin", &ShellShoter::shotDurationMin);
    t.Field("shotDurationMax", &ShellShoter::shotDurationMax);
    t.Field("shotPower", &ShellShoter::shotPower);
}

void ShellShoter::Awake() {
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->loop = false;
    source->playOnEnable = false;
    thisSource = source;
}

void ShellShoter::Start() {
    shotTimeIndex = shotLag;
    // Update takes a countdown of zero as stopped, so with no lag the first shot has to come from
    // here or none would follow.
    if (shotLag == 0) Shot();
}

void ShellShoter::Update() {
    if (shotTimeIndex <= 0) return;
    shotTimeIndex -= Time::deltaTime();
    if (shotTimeIndex <= 0) Shot();
}

void ShellShoter::Shot() {
    // Without a pool or a shell the sound and the next wait still follow, so the rhythm does not
    // depend on a successful spawn.
    PoolObjBase* obj = ObjectPool::instance
                           ? ObjectPool::instance->SpawnFromPool(PoolObjType::炮弹, transform(), false)
                           : nullptr;
    if (Shell* shell = obj ? obj->GetComponent<Shell>() : nullptr)
        shell->Shot(transform()->forward(), shotPower);
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::球体丢出音效, thisSource.get(), false);
    // Both bounds must be above zero, since a wait of zero would stop the countdown for good.
    shotTimeIndex = Random::Range(shotDurationMin, shotDurationMax);
}

} // namespace pea
