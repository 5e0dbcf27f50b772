/*
 * Passes the game's questions and requests to the host by method name. Most getters share one
 * pattern: log the stored field, return a fixed value in test mode, otherwise refresh the field
 * from an attached host and return it. Videos and purchases go through Request, which holds the
 * caller's action in an event that RewardNode invokes when the host's message arrives. When no
 * host can be reached the action runs inside the request itself, so a caller must be ready for it
 * before openVideo or pay returns.
 */
#include "game/host/Constant.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/host/HostSystem.h"

namespace pea {

PEA_REGISTER(Constant) {
    t.Field("isTest", &Constant::isTest);
    t.Field("nStatus", &Constant::nStatus);
    t.Field("bAdProj", &Constant::bAdProj);
    t.Field("bReward", &Constant::bReward);
    t.Field("bOrder", &Constant::bOrder);
    t.Field("nPlan", &Constant::nPlan);
    t.Field("sChannel", &Constant::sChannel);
    t.Field("nAge", &Constant::nAge);
    t.Field("rewardEvent", &Constant::rewardEvent);
    t.Field("orderEvent", &Constant::orderEvent);
    t.Field("kfEmail", &Constant::kfEmail);
}

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
} // namespace

// ButtonMgr and Health read `instance` in their Start, so the claim is made here in Awake.
void Constant::Awake() {
    Log::Info("Constant Start");
    // A second bridge stays alive but never takes over.
    ClaimInstance(instance, this, ClaimRule::KeepFirstAlive);
}

// A missing host system and a system without a host both come out as null, so callers have one
// pointer to test.
Host* Constant::getAndroidJo() const {
    auto* system = Engine::Current().FindSystem<HostSystem>();
    return system ? system->host() : nullptr;
}

Host* Constant::Reachable() const { return isTest ? nullptr : getAndroidJo(); }

// Does not look at isTest, so each caller checks it first. Without a host the call is dropped.
void Constant::androidJni(const std::string& name) {
    if (Host* host = getAndroidJo()) host->Call(name, {});
}

// The log line comes before the refresh and shows the previous answer: with 0 stored and a host
// that answers 2, it logs "getStatus0" and returns 2. The test value is returned without touching
// nStatus. The other getters with a stored field work the same way.
int Constant::getStatus() {
    Log::Info("getStatus{}", nStatus);
    if (isTest) return 0;
    if (Host* host = getAndroidJo()) nStatus = host->CallInt("getStatus");
    return nStatus;
}

bool Constant::getAdProj() {
    Log::Info("getAdProj{}", TrueFalse(bAdProj));
    if (isTest) return false;
    if (Host* host = getAndroidJo()) bAdProj = host->CallBool("getAdProj");
    return bAdProj;
}

bool Constant::getReward() {
    Log::Info("getReward：{}", TrueFalse(bReward));
    if (isTest) return false;
    if (Host* host = getAndroidJo()) bReward = host->CallBool("getReward");
    return bReward;
}

bool Constant::getOrder() {
    Log::Info("getOrder：{}", TrueFalse(bOrder));
    if (isTest) return false;
    if (Host* host = getAndroidJo()) bOrder = host->CallBool("getOrder");
    return bOrder;
}

// In test mode the answer is "none" whatever sChannel holds, which makes Health skip its notice
// and ButtonMgr hide the buttons that depend on a channel name, except the age rating.
std::string Constant::getChannel() {
    Log::Info("getChannel：{}", sChannel);
    if (isTest) return "none";
    if (Host* host = getAndroidJo()) sChannel = host->CallString("getChannel");
    return sChannel;
}

// With no stored field to fall back on, test mode and a missing host both give an empty string.
std::string Constant::getRuanZhu() {
    Log::Info("getRuanZhu");
    Host* host = Reachable();
    return host ? host->CallString("getRuanZhu") : std::string();
}

int Constant::getAge() {
    Log::Info("getAge：{}", nAge);
    if (isTest) return 18;
    if (Host* host = getAndroidJo()) nAge = host->CallInt("getAge");
    return nAge;
}

int Constant::getPlan() {
    Log::Info("getPlan{}", nPlan);
    if (isTest) return 0;
    if (Host* host = getAndroidJo()) nPlan = host->CallInt("getPlan");
    return nPlan;
}

void Constant::exit() {
    Log::Info("exit");
    if (isTest) Engine::Current().Quit();
    else androidJni("exit");
}

void Constant::moreGame() {
    Log::Info("moreGame");
    if (!isTest) androidJni("moreGame");
}

void Constant::clickYS() {
    if (isTest) return;
    Log::Info("clickYS");
    androidJni("clickYS");
}

void Constant::clickKF() {
    if (isTest) return;
    Log::Info("clickKF");
    if (Host* host = getAndroidJo()) host->Call("openDialog", {std::string("客服邮箱"), kfEmail});
}

// The old action is removed first, so this request's answer cannot run it. The new one is added
// before the host is called, so even an answer given during that call finds it. An empty `call`
// adds no listener. A null `num` means the method takes no argument.
void Constant::Request(Event<>& event, std::function<void()> call, const std::string& method, int* num) {
    event.RemoveAllListeners();
    if (call) event.AddListener(std::move(call));
    if (Host* host = Reachable()) {
        // The host answers later with a message; the game plays on meanwhile.
        if (num) host->Call(method, {*num});
        else host->Call(method, {});
    } else {
        event.Invoke();
    }
}

void Constant::openVideo(std::function<void()> call) {
    Log::Info("openVideo");
    Request(rewardEvent, std::move(call), "openVideo", nullptr);
}

// The address of the local `num` is enough, because Request reads it before returning and does not
// keep the pointer.
void Constant::pay(int num, std::function<void()> call) {
    Log::Info("pay{}", num);
    Request(orderEvent, std::move(call), "pay", &num);
}

void Constant::changeState(int num) {
    Log::Info("changeState{}", num);
    if (Host* host = Reachable()) host->Call("changeState", {num});
}

void Constant::showTip(const std::string& s) {
    if (isTest) return;
    Log::Info("showTip：{}", s);
    if (Host* host = getAndroidJo()) host->Call("showTip", {s});
}

void Constant::wuchu() {
    if (isTest) return;
    Log::Info("wuchu");
    androidJni("wuchu");
}

} // namespace pea
