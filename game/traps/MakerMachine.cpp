/*
 * Keeps a set of beans frozen until a switch fires. Awake turns off gravity and the collider on
 * each listed bean and adds a sound source; SwitchOn turns both back on and plays a sound through
 * that source.
 */
#include "game/traps/MakerMachine.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Field.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioManager.h"
#include "game/props/Pea.h"

namespace pea {

PEA_REGISTER(MakerMachine) { t.Field("allPea", &MakerMachine::allPea); }

// Empty slots are skipped, and a bean lacking a body or a collider gets just the other change.
static void Release(Pea* pea, bool free) {
    if (!pea) return;
    if (auto* rb = pea->GetComponent<Rigidbody>()) rb->useGravity = free;
    if (auto* c = pea->GetComponent<Collider>()) c->enabled(free);
}

void MakerMachine::Awake() {
    for (auto& p : allPea) Release(p.get(), false);
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->playOnEnable = false;
    source->loop = false;
    thisSource = source;
}

void MakerMachine::SwitchOn() {
    for (auto& p : allPea) Release(p.get(), true);
    if (AudioManager::instance)
        AudioManager::instance->PlaySoundByType(SE_Type::制造机音效, thisSource.get(), false);
}

} // namespace pea
