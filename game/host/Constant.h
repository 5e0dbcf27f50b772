#pragma once
// Constant: the game's only gateway to the host application's services.
// Outside the phone host, and in test mode, requests are answered at once:
// a rewarded video "succeeds" immediately, so a build without a host is playable.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

namespace pea {

class Constant : public Component {
    PEA_COMPONENT(Constant, Component)

    static inline Ref<Constant> instance;

    /// Test mode: never call the host; answer with fixed values.
    bool isTest = true;
    /// Holds the action of the most recent rewarded-video request only.
    Event<> rewardEvent;

    /// Requests a rewarded video; `call` runs when the reward is earned.
    void openVideo(std::function<void()> call);
    /// Tells the host what the player now looks at (codes 1 to 5).
    void changeState(int num);
    /// The host's answer: the reward is earned.
    void RewardSuccess();

    void Awake() override;
};

} // namespace pea
