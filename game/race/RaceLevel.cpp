#include "game/race/RaceLevel.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"
#include "game/race/AI_Base.h"
#include "game/race/RaceHud.h"
#include "game/race/TargetPos.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/PanelManager.h"

namespace pea {

PEA_REGISTER(RaceLevel) {
    t.Field("targetPosList1", &RaceLevel::targetPosList1);
    t.Field("targetPosList2", &RaceLevel::targetPosList2);
    t.Field("targetPosList3", &RaceLevel::targetPosList3);
    t.Field("targetPosList4", &RaceLevel::targetPosList4);
    t.Field("targetPosList5", &RaceLevel::targetPosList5);
}

std::vector<Ref<TargetPos>>* RaceLevel::StageList(int stage) {
    switch (stage) {
    case 1: return &targetPosList1;
    case 2: return &targetPosList2;
    case 3: return &targetPosList3;
    case 4: return &targetPosList4;
    case 5: return &targetPosList5;
    default: return nullptr;
    }
}

TargetPos* RaceLevel::GetPosByStage(int stage) {
    auto* list = StageList(stage);
    if (!list) {
        Log::Error("超出查询范围");
        list = &targetPosList5;
    }
    Random::InitState(randomIndex);
    ++randomIndex;
    // The course is scene data: a stage left without points is a level fault to
    // report, not a reason to index into nothing.
    if (list->empty()) {
        Log::Error("race stage {} has no target points", stage);
        return nullptr;
    }
    return (*list)[Random::Range(0, static_cast<int>(list->size()))].get();
}

RaceRoute RaceLevel::BuildRoute() const {
    std::vector<Vector3> corners;
    if (originalPointT) corners.push_back(originalPointT->position());
    for (int stage = 1; stage <= 5; ++stage) {
        Vector3 sum(0);
        int n = 0;
        for (const Ref<TargetPos>& t : *StageList(stage))
            if (t) sum += t->position(), ++n;
        if (n > 0) corners.push_back(sum / float(n));
    }
    RaceRoute route;
    route.Build(std::move(corners));
    return route;
}

void RaceLevel::Start() {
    m_standings.Begin(BuildRoute(), Time::time());
    for (AI_Base* racer : FindObjectsOfType<AI_Base>())
        m_standings.Add(racer->gameObject()->name(), racer->transform(), false);
}

const RaceStandings& RaceLevel::Standings() {
    if (m_measuredFrame != Time::frameCount()) Update();
    return m_standings;
}

void RaceLevel::Update() {
    m_measuredFrame = Time::frameCount();
    // The player is made after the level wakes, and joins the standings when it appears.
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->m_Player && !m_standings.player())
        m_standings.Add("Player", gm->m_Player->transform(), true);
    m_standings.Refresh(Time::time(), isClear);
    // The standings go on the in-game HUD once it is there (it opens after the level loads).
    PanelManager* pm = PanelManager::instance.get();
    if (!m_hud && m_standings.player() && pm && pm->controllerPanel)
        m_hud = RaceHud::Create(pm->controllerPanel->transform(), this)->gameObject();
}

void RaceLevel::LevelClear() {
    isClear = true;
    Update();
    LevelBase::LevelClear();
}

void RaceLevel::OnDestroy() {
    // The HUD outlives the level (it belongs to the start scene): take the standings off it.
    if (m_hud) Destroy(m_hud.get());
    LevelBase::OnDestroy();
}

} // namespace pea
