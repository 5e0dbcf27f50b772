#pragma once
// RocketChecker: a rocket's detection volume. Its mesh shows the range while it
// is open; the player walking in while the rocket hovers sets the rocket on it.
#include "engine/core/Component.h"

namespace pea {

class MeshRenderer;
class Rocket;

class RocketChecker : public Component {
    PEA_COMPONENT(RocketChecker, Component)

    Ref<Rocket> thisRoc;
    Ref<MeshRenderer> thisMesh;

    void CloseChecker();
    /// Shows the range and grows the volume to three times its size over `time` seconds.
    void ResetChecker(float time);

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};

} // namespace pea
