/*
 * Keeps the listed beans held from Awake until SwitchOn releases them and bursts the bubble. The
 * release goes one way: nothing here holds the beans again or brings the bubble back.
 */
#include "game/traps/SusBubble.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/props/Pea.h"
#include "game/traps/ObjectPool.h"

namespace pea {

PEA_REGISTER(SusBubble) {
    t.Field("peaList", &SusBubble::peaList);
    t.Field("impactInsT", &SusBubble::impactInsT);
    t.Field("thisMesh", &SusBubble::thisMesh);
}

// Held beans float and cannot be touched; released ones fall and can.
static void Hold(Pea* pea, bool held) {
    if (!pea) return;
    // Only a BoxCollider is switched, so a bean with another kind of collider would stay touchable
    // while held.
    if (auto* box = pea->GetComponent<BoxCollider>()) box->enabled(!held);
    if (auto* rb = pea->GetComponent<Rigidbody>()) rb->useGravity = !held;
}

void SusBubble::Awake() {
    for (auto& p : peaList) Hold(p.get(), true);
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->playOnEnable = false;
    source->loop = false;
    thisSource = source;
}

void SusBubble::SwitchOn() {
    if (thisMesh) thisMesh->enabled(false);
    for (auto& p : peaList) Hold(p.get(), false);
    // The colliders are looked for on the mesh's object, which need not be this one. Left on, they
    // would still block the player after the bubble has vanished.
    if (thisMesh)
        for (Collider* c : thisMesh->gameObject()->GetComponents<Collider>()) c->enabled(false);
    if (ObjectPool* pool = ObjectPool::instance.get()) {
        Transform* at = impactInsT ? impactInsT.get() : transform();
        pool->SpawnFromPool(PoolObjType::透明泡泡爆炸冲击波, at, false);
        pool->SpawnFromPool(PoolObjType::透明泡泡爆炸特效, at, false);
    }
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::泡泡爆炸音效, thisSource.get(), false);
}

} // namespace pea
