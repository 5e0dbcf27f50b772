#pragma once
// PeaRoad: the bean chase. A bean waits at the head of a straight road of
// segments; the main switch sets it rolling, one segment at a time. Segments
// guarded by a link stay closed until the player presses the link's switch; a
// bean that meets a closed segment waits, except at the drop points, where it
// falls off. A fallen bean is replaced, the main switch rises, and the death
// dialog tells of the lost chase.
#include "game/traps/SwitchActionObj.h"

#include <map>
#include <vector>

namespace pea {

class Pea;
class Switch;

class PeaRoad : public SwitchActionObj {
    PEA_COMPONENT(PeaRoad, SwitchActionObj)

    /// Bean speed along the road, m/s.
    float peaSpeed = 1;
    /// New beans are cloned under it and roll along its local Z.
    Ref<Transform> peaInsT;
    Ref<GameObject> peaPrefabs;
    Ref<Pea> currentPea;
    /// Its children, in order, are the segments: local Z is a segment's centre, Z scale its length.
    Ref<Transform> roadsParent;
    /// Its children are the link switches.
    Ref<Transform> swtichParent;
    std::vector<Ref<Transform>> roads;
    std::vector<Ref<Switch>> swtichs;
    int nowRoad = 0;
    int finalRoad = 0;
    /// Open (true) or closed (false) for each segment a link guards; others are always open.
    std::map<int, bool> roadLock;
    /// Forward speed given to a falling bean.
    float peaDieForce = 0;
    float animPauseTime = 0;
    Ref<Switch> mainSwtich;
    /// Where a waiting bean falls instead.
    std::vector<int> dropPoint{1, 5, 25};

    void SwitchOn() override;
    void SwitchInit() override;
    void PeaDie();
    void TryToInsPea();
    void InitPea() { nowRoad = 0; }
    void ClearRoadLock();
    /// Rolls the bean along segment `nowRoad`.
    void PeaMoveAnim();

    void Start() override;
    void Update() override;

private:
    Routine CheckRoad(Ref<PeaRoad> self);
    void RollSpeed(float speed);
    bool Open(int segment) const;
    bool BeanFalling() const;
};

} // namespace pea
