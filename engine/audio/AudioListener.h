#pragma once
// AudioListener: the ears of the scene, carried by the camera that hears, and
// the global volume over every sound the engine plays. Sounds are heard flat,
// so where the listener stands does not change the mix.
#include "engine/core/Component.h"

namespace pea {

class AudioListener : public Component {
    PEA_COMPONENT(AudioListener, Component)

    /// The global volume, 0..1 (clamped), of the current engine; 0 silences
    /// everything while sources keep playing (and their positions keep advancing).
    static float volume();
    static void volume(float v);
};

} // namespace pea
