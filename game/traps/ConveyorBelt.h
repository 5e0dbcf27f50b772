#pragma once
// ConveyorBelt: drags whoever stands on it along world Z, and scrolls its
// stripes at the matching speed on a material copy of its own.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/traps/PlayerTouches.h"

#include <vector>

namespace pea {

class Character;
class MeshRenderer;

class ConveyorBelt : public Component {
    PEA_COMPONENT(ConveyorBelt, Component)

    std::vector<Ref<Character>> followCharacters;
    Ref<MeshRenderer> render;
    float renderOffset = 0;
    /// Texture offset units per second.
    float renderSpeed = 0;
    /// Carry speed per texture speed.
    float followSpeedRatio = 0;

    /// The carry: along world Z whatever the belt's orientation.
    Vector3 moveFollowSpeed() const { return Vector3(0, 0, renderSpeed * followSpeedRatio); }

    void AddFollowObj(Character* c);
    void RemoveFollowObj(Character* c);

    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

private:
    PlayerTouches m_touching;
};

} // namespace pea
