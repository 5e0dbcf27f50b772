#pragma once
// ActionProp: the base of every prop the player can touch. TryToInterAction is
// the single entry point; it plays the kind's sound, runs the kind's effect on
// the concrete component of the same object and then removes or hides the prop.
// isInvoke makes a prop react once, even when a contact and a trigger arrive together.
#include "engine/core/Component.h"
#include "game/props/PropType.h"

namespace pea {

class AudioSource;

class ActionProp : public Component {
    PEA_COMPONENT(ActionProp, Component)

    PropType thisType = PropType::Pea;
    Ref<AudioSource> thisSource;
    /// The prop has reacted; a respawning bean clears it when it comes back.
    bool isInvoke = false;

    /// The player touched this prop.
    virtual void TryToInterAction();
};

} // namespace pea
