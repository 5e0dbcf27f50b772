#pragma once
// MusicManager: the global mute switch, kept in the preference store under
// "music" and shown by two objects. Read every frame, so a change from any
// button takes effect on the next frame.
#include "engine/core/Component.h"

namespace pea {

class MusicManager : public Component {
    PEA_COMPONENT(MusicManager, Component)

    Ref<GameObject> music_on;
    Ref<GameObject> music_off;

    /// 1: the game is audible; 0: everything is muted.
    void setMusic(int num);

    void Awake() override;
    void Update() override;
};

} // namespace pea
