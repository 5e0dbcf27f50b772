#pragma once
// Switch: a floor switch. The player stepping on it sinks it over 0.1 s and then
// switches its linked object on; it stays down until the bean road resets it.
#include "engine/core/Component.h"

namespace pea {

class AudioSource;
class SwitchActionObj;

class Switch : public Component {
    PEA_COMPONENT(Switch, Component)

    /// Down (pressed).
    bool switchState = false;
    Ref<SwitchActionObj> linkObj;
    /// How far it sinks, local Y.
    float animDownY = 0.1f;
    /// A sink or rise is under way.
    bool inAnim = false;
    Ref<AudioSource> thisSource;

    /// Raises a pressed switch and resets its linked object.
    void InitSwtich();

    void Awake() override;
    void OnTriggerStay(Collider& other) override;

private:
    void Press();
};

} // namespace pea
