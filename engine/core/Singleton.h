#pragma once
// How a component with a static `instance` handle settles a second copy of itself.
// Called from the component's Awake; returns true when `self` is (now) the instance.
//
//   KeepFirst        the instance stays; the newcomer's whole object is destroyed
//   NewestWins       the newcomer takes over; the older one's whole object is destroyed
//   KeepFirstAlive   the instance stays; the newcomer lives on but never becomes it
//
// An instance whose object has been destroyed reads as empty, so the next copy claims it.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace pea {

enum class ClaimRule { KeepFirst, NewestWins, KeepFirstAlive };

template <class T> bool ClaimInstance(Ref<T>& instance, T* self, ClaimRule rule) {
    T* current = instance.get();
    if (!current || current == self) {
        instance = self;
        return true;
    }
    switch (rule) {
    case ClaimRule::KeepFirst: Destroy(self->gameObject()); return false;
    case ClaimRule::KeepFirstAlive: return false;
    case ClaimRule::NewestWins: Destroy(current->gameObject()); break;
    }
    instance = self;
    return true;
}

} // namespace pea
