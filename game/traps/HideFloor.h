#pragma once
// HideFloor: a floor that, once stepped on, turns yellow, then red, then
// vanishes for five times as long, and comes back solid and blue.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "game/traps/TrapTell.h"

#include <memory>
#include <vector>

namespace pea {

class BoxCollider;
class Material;
class MeshRenderer;

enum class HideFloorState { 蓝 = 0, 黄, 红, 隐藏 };
PEA_ENUM(HideFloorState, 蓝, 黄, 红, 隐藏)

class HideFloor : public Component, public TimedHazard {
    PEA_COMPONENT(HideFloor, Component)

    using MaterialList = std::vector<std::shared_ptr<Material>>;

    /// Starts blue without being applied: until its first cycle ends the floor keeps its placed look.
    HideFloorState NowState = HideFloorState::蓝;
    Ref<BoxCollider> thisCollider;
    Ref<MeshRenderer> thisMesh;
    std::shared_ptr<Material> blueMater, yellowMater, redMater;
    MaterialList materBlue, materYellow, materRed;
    /// Seconds per warning colour; hidden lasts five times as long.
    float changeTime = 0;
    float changeTimeIndex = 0;
    bool ischanging = false;

    HideFloorState nowState() const { return NowState; }
    void nowState(HideFloorState state);
    /// Seconds until it drops, while yellow or red.
    float SecondsToAct() const override;

    void Awake() override;
    void Update() override;
    void OnCollisionStay(const Collision& collision) override;
};

} // namespace pea
