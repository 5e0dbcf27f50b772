#pragma once
// TPDoor: a door with a trigger volume that carries the player to its target.
// In the hub a door into a locked map shows the lock hint instead.
#include "engine/core/Component.h"
#include "game/levels/MapType.h"

#include <memory>

namespace pea {

class Material;
class MeshRenderer;

class TPDoor : public Component {
    PEA_COMPONENT(TPDoor, Component)

    /// Where the door puts the player; overwritten at start-up for hub maps, MainMap and RewardMap.
    Ref<Transform> targetT;
    MapType targetMap = MapType::None;
    std::shared_ptr<Material> lockedMaterial;
    std::shared_ptr<Material> openMaterial;
    /// The renderer whose materials show the lock state.
    Ref<MeshRenderer> doorMesh;

    /// Shows openMaterial when `on`, lockedMaterial otherwise, as the renderer's only material.
    void LockSwtich(bool on);

    void OnEnable() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    /// Started on the game manager, so it goes on while the door is inactive. It holds
    /// the door through a handle and ends quietly if the door's level goes away.
    Routine LoadPeaMapTarget();
};

} // namespace pea
