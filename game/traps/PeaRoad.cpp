/*
 * Drives one bean along a row of segments. Start collects the segments and links and clones the
 * first bean; SwitchOn then starts PeaMoveAnim, which tweens the bean to the end of segment
 * nowRoad and hands over to CheckRoad. CheckRoad either advances nowRoad and calls PeaMoveAnim
 * again, waits, or drops the bean. Update notices a fallen bean and calls PeaDie, which puts a new
 * one at the start. The road shares roadLock with its links, which write to it directly.
 */
#include "game/traps/PeaRoad.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Tween.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/Pea.h"
#include "game/traps/PeaRoadSwitchLink.h"
#include "game/traps/Switch.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/DeathHintPanel.h"
#include "game/ui/PanelManager.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(PeaRoad) {
    t.Field("peaSpeed", &PeaRoad::peaSpeed);
    t.Field("peaInsT", &PeaRoad::peaInsT);
    t.Field("peaPrefabs", &PeaRoad::peaPrefabs);
    t.Field("roadsParent", &PeaRoad::roadsParent);
    t.Field("swtichParent", &PeaRoad::swtichParent);
    t.Field("peaDieForce", &PeaRoad::peaDieForce);
    t.Field("animPauseTime", &PeaRoad::animPauseTime);
    t.Field("mainSwtich", &PeaRoad::mainSwtich);
}

static const char* kRoll = "PeaRotateVertical";

void PeaRoad::Start() {
    roads.clear();
    if (roadsParent)
        for (int i = 0; i < roadsParent->childCount(); ++i) roads.push_back(roadsParent->GetChild(i));
    swtichs.clear();
    roadLock.clear();
    if (swtichParent)
        for (int i = 0; i < swtichParent->childCount(); ++i) {
            Transform* child = swtichParent->GetChild(i);
            Switch* sw = child->GetComponent<Switch>();
            auto* link = sw && sw->linkObj ? sw->linkObj->GetComponent<PeaRoadSwitchLink>() : nullptr;
            if (!link) {
                Log::Error("{}: the road switch {} drives no road link", gameObject()->name(),
                           child->gameObject()->name());
                continue;
            }
            // The first link for a segment wins; a later one gets no road pointer, so it can't
            // change the lock.
            if (roadLock.count(link->linkNumber)) {
                Log::Error("{}: two road links open segment {}", gameObject()->name(), link->linkNumber);
                continue;
            }
            link->road = this;
            swtichs.push_back(sw);
            roadLock[link->linkNumber] = false;
        }
    // Without segments this is -1, and PeaMoveAnim returns at its range check.
    finalRoad = static_cast<int>(roads.size()) - 1;
    TryToInsPea();
}

void PeaRoad::SwitchOn() { PeaMoveAnim(); }
void PeaRoad::SwitchInit() {}

void PeaRoad::ClearRoadLock() {
    for (auto& [segment, open] : roadLock) open = false;
}

void PeaRoad::TryToInsPea() {
    // There is one bean at a time, so a caller replacing it must clear currentPea first.
    if (currentPea || !peaPrefabs || !peaInsT) return;
    GameObject* bean = Instantiate(peaPrefabs.get(), peaInsT.get());
    // Templates are often kept switched off in the scene; the bean on the road plays.
    bean->SetActive(true);
    currentPea = bean->GetComponent<Pea>();
    if (!currentPea) Log::Error("{}: the road's bean template has no Pea", gameObject()->name());
    nowRoad = 0;
}

void PeaRoad::RollSpeed(float speed) {
    if (!currentPea) return;
    if (auto* anim = currentPea->GetComponent<Animation>())
        if (AnimationState* roll = anim->State(kRoll)) roll->speed = speed;
}

// A segment with no entry in roadLock has no link guarding it and counts as open.
bool PeaRoad::Open(int segment) const {
    auto it = roadLock.find(segment);
    return it == roadLock.end() || it->second;
}

// The body's gravity flag doubles as the falling state: CheckRoad sets it when it drops the bean.
bool PeaRoad::BeanFalling() const {
    Rigidbody* rb = currentPea ? currentPea->GetComponent<Rigidbody>() : nullptr;
    return rb && rb->useGravity;
}

void PeaRoad::PeaMoveAnim() {
    if (!currentPea) {
        Log::Error("不存在豆子");
        return;
    }
    if (nowRoad < 0 || nowRoad >= static_cast<int>(roads.size()) || !roads[static_cast<size_t>(nowRoad)])
        return;
    // The first segment starts the animation; later ones only restore the speed that CheckRoad set
    // to 0.
    if (nowRoad == 0) {
        if (auto* anim = currentPea->GetComponent<Animation>()) anim->Play();
    } else {
        RollSpeed(1);
    }
    Transform* segment = roads[static_cast<size_t>(nowRoad)].get();
    float length = segment->localScale().z;
    // The segment's position is its centre, so the far end lies half a length further. With centre
    // 10, length 4 and speed 2, the bean goes to 12 in 2 seconds. The time assumes it starts at
    // the near end; a speed of 0 or less gives a time of 0.
    float end = segment->localPosition().z + length * 0.5f;
    Ref<Pea> bean = currentPea;
    Ref<PeaRoad> self = this;
    Tween::LocalMoveZ(bean->transform(), end, peaSpeed > 0 ? length / peaSpeed : 0)
        .OnComplete([bean, self] {
            // The check belongs to the bean, so it ends when the bean is caught or falls.
            if (bean && self && bean->gameObject()->activeInHierarchy())
                bean->StartCoroutine(self->CheckRoad(self));
        })
        .SetLink(bean.get());
}

// Looks again every frame until the next segment opens or the bean is gone. From segment 0, a
// closed segment 1 is a drop point and the bean falls at once; from segment 1, a closed segment 2
// just makes it wait.
Routine PeaRoad::CheckRoad(Ref<PeaRoad> self) {
    RollSpeed(0);
    if (nowRoad >= finalRoad) {
        Log::Info("动画完成");
        co_return;
    }
    while (self && currentPea) {
        int next = nowRoad + 1;
        if (Open(next) && !BeanFalling()) {
            nowRoad = next;
            PeaMoveAnim();
            co_return;
        }
        // The falling test makes the push happen once; after it, opening the segment no longer
        // moves the bean on.
        if (std::find(dropPoint.begin(), dropPoint.end(), next) != dropPoint.end() && !BeanFalling()) {
            RollSpeed(1);
            if (auto* rb = currentPea->GetComponent<Rigidbody>()) {
                rb->useGravity = true;
                rb->velocity(rb->velocity() + transform()->forward() * peaDieForce);
            }
        }
        co_await NextFrame();
    }
}

void PeaRoad::Update() {
    // The height is relative to the bean's parent, and it counts only while the bean is falling.
    if (currentPea && BeanFalling() && currentPea->transform()->localPosition().y < -2) PeaDie();
}

void PeaRoad::PeaDie() {
    if (currentPea) DestroyImmediate(currentPea->gameObject());
    // Must be cleared before TryToInsPea, which does nothing while a bean is set; that call also
    // returns nowRoad to 0.
    currentPea = nullptr;
    TryToInsPea();
    if (mainSwtich) mainSwtich->InitSwtich();
    PanelManager* pm = PanelManager::instance.get();
    if (pm && pm->controllerPanel && pm->controllerPanel->deathHintPanel)
        pm->controllerPanel->deathHintPanel->OpenDeathHintPanel(DeathHintOpenType::关卡失败);
}

} // namespace pea
