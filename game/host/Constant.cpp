#include "game/host/Constant.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"

namespace pea {

PEA_REGISTER(Constant) {
    t.Field("isTest", &Constant::isTest);
    t.Operation("RewardSuccess", &Constant::RewardSuccess);
}

void Constant::Awake() {
    // A second bridge stays alive but never takes over.
    if (!instance) instance = this;
}

void Constant::openVideo(std::function<void()> call) {
    Log::Info("openVideo");
    rewardEvent.RemoveAllListeners();
    rewardEvent.AddListener(std::move(call));
    // No phone host here: the video counts as watched at once.
    RewardSuccess();
}

void Constant::changeState(int num) { Log::Info("changeState{}", num); }

void Constant::RewardSuccess() { rewardEvent.Invoke(); }

} // namespace pea
