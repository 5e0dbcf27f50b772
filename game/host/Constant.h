#pragma once
// Constant: the game's only gateway to the host application's services.
// The host is reached only when one is attached and test mode is off. In test
// mode each request answers fixed test values; with no host attached it answers
// the last stored answers. Either way a video or purchase request succeeds at
// once, so a build without a host is fully playable.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <string>

namespace pea {

class Host;

class Constant : public Component {
    PEA_COMPONENT(Constant, Component)

    /// The bridge all game code uses; a later bridge never replaces a live one.
    static inline Ref<Constant> instance;

    /// Test mode: never call the host; answer with the fixed test values.
    bool isTest = true;
    // The host's last answers; they change only when a getter reaches the host.
    int nStatus = 0;
    bool bAdProj = true;
    /// Whether rewarded videos are offered on the channel button.
    bool bReward = true;
    /// Whether the purchase button is offered.
    bool bOrder = false;
    int nPlan = 0;
    /// The distribution channel; compared exactly ("none", "overseas", "oppo", "vivo", "hw", "hwedu").
    std::string sChannel = "xiaomi";
    /// The age rating, which picks the age-rating picture.
    int nAge = 8;
    /// The action of the most recent rewarded-video request (only the newest is held).
    Event<> rewardEvent;
    /// The action of the most recent purchase request.
    Event<> orderEvent;
    /// The customer-service address shown by the host's dialog.
    std::string kfEmail = "service@peaparty.example";

    int getStatus();
    bool getAdProj();
    bool getReward();
    bool getOrder();
    std::string getChannel();
    /// The rights holder's name; never stored.
    std::string getRuanZhu();
    int getAge();
    int getPlan();
    /// Leaves the application.
    void exit();
    void moreGame();
    /// The privacy page.
    void clickYS();
    /// The customer-service dialog.
    void clickKF();
    /// Requests a rewarded video; `call` runs when the host reports it watched
    /// (at once without a host or in test mode). It replaces any earlier request's action.
    void openVideo(std::function<void()> call);
    /// Requests purchase `num`; `call` runs when the host reports it paid.
    void pay(int num, std::function<void()> call);
    /// Tells the host what the player now looks at (codes 1 to 5).
    void changeState(int num);
    void showTip(const std::string& s);
    void wuchu();
    void openNativeIcon() {}
    void closeNativeIcon() {}

    void Awake() override;

private:
    /// The host, looked up afresh for every call; null when none is attached.
    Host* getAndroidJo() const;
    /// A host method without arguments or result.
    void androidJni(const std::string& name);
    /// The host to call now, or null in test mode or without a host.
    Host* Reachable() const;
    /// Holds `call` as `event`'s only action; without a host it runs at once.
    void Request(Event<>& event, std::function<void()> call, const std::string& method, int* num);
};

} // namespace pea
