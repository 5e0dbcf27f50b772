#include "game/race/RaceLevel.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/race/TargetPos.h"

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

} // namespace pea
