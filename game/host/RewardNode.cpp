#include "game/host/RewardNode.h"

#include "engine/core/Engine.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Log.h"
#include "engine/host/HostSystem.h"
#include "game/host/Constant.h"

namespace pea {

PEA_REGISTER(RewardNode) {
    t.Operation("RewardSuccess", &RewardNode::RewardSuccess);
    t.Operation("buySuccess", &RewardNode::buySuccess);
    t.Operation("budan", &RewardNode::budan);
}

void RewardNode::Awake() { HostSystem::Get().AddReceiver(this); }

void RewardNode::Start() { DontDestroyOnLoad(gameObject()); }

void RewardNode::OnDestroy() {
    if (auto* system = Engine::Current().FindSystem<HostSystem>()) system->RemoveReceiver(this);
}

void RewardNode::Update() {
    // Development shortcut, only with --dev.
    if (Engine::Current().devKeys && Input::GetKeyDown(KeyCode::Delete)) PlayerPrefs::DeleteAll();
}

void RewardNode::RewardSuccess() {
    Log::Info("RewardSuccess");
    if (!Constant::instance) {
        Log::Error("RewardSuccess: no host bridge to reward");
        return;
    }
    Constant::instance->rewardEvent.Invoke();
}

void RewardNode::buySuccess() {
    Log::Info("buySuccess");
    if (!Constant::instance) {
        Log::Error("buySuccess: no host bridge to pay out");
        return;
    }
    Constant::instance->orderEvent.Invoke();
}

void RewardNode::budan(const std::string& sNum) {
    // Product numbers are short; longer text from the host would only grow the store.
    constexpr size_t kMaxProductText = 64;
    if (sNum.size() > kMaxProductText) {
        Log::Error("budan: refused a product text of {} bytes (at most {})", sNum.size(), kMaxProductText);
        return;
    }
    Log::Info("budan" + sNum);
    // The host's text is only ever part of a key in the store, never a path.
    PlayerPrefs::SetInt("budan" + sNum, 1);
}

} // namespace pea
