#include "game/host/ButtonMgr.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/AudioManager.h"
#include "game/core/PrefKeys.h"
#include "game/host/Constant.h"
#include "game/host/HostStandIn.h"
#include "game/localization/LocalizationManager.h"

#include <string>

namespace pea {

PEA_REGISTER(ButtonMgr) {
    t.Field("btnName", &ButtonMgr::btnName);
    // The click lists of the language, video and purchase buttons name these in the scene.
    t.Operation("changeLang", &ButtonMgr::changeLang);
    t.Operation("clickReward", &ButtonMgr::clickReward);
    t.Operation("clickBuy", &ButtonMgr::clickBuy);
}

void ButtonMgr::Awake() { btn = GetComponent<Button>(); }

void ButtonMgr::Start() {
    if (btn) btn->onClick.AddListener([this] { OnClick(); });
    if (!Constant::instance) {
        Log::Error("ButtonMgr on \"{}\": no host bridge; the button keeps its state", gameObject()->name());
        return;
    }
    Constant& host = *Constant::instance;
    const std::string channel = host.getChannel();
    // Each button is shown exactly when its channel calls for it. Only showing
    // could never work from scene data: a button placed hidden never starts, so
    // it would never show, and one placed shown could never hide.
    bool shown = false;
    switch (btnName) {
    case BTN::REWARD: shown = host.getReward(); break;
    case BTN::ORDER: shown = host.getOrder(); break;
    case BTN::MOREGAME: shown = channel == "oppo"; break;
    case BTN::YINSI: shown = channel != "none" && channel != "overseas"; break;
    case BTN::KEFU: shown = channel == "oppo" || channel == "vivo" || channel == "hwedu"; break;
    case BTN::EXIT: shown = true; break;
    case BTN::AGE:
        shown = channel != "overseas";
        if (shown) ShowAge(host.getAge());
        break;
    case BTN::LANG: shown = channel == "hw"; break;
    case BTN::INSTALL:
    case BTN::NATIVEICON: return; // no behaviour of their own
    }
    gameObject()->SetActive(shown);
}

void ButtonMgr::ShowAge(int age) {
    const std::string path = "My/Textrues/" + std::to_string(age);
    auto badge = Resources::Load<Sprite>(path);
    if (!badge) Log::Error("ButtonMgr on \"{}\": no age-rating picture \"{}\"", gameObject()->name(), path);
    if (auto* image = GetComponent<Image>()) image->overrideSprite(badge);
    else Log::Error("ButtonMgr on \"{}\": an age-rating button needs an image", gameObject()->name());
}

// Every click of a channel button sounds like any other button's, whatever else
// its click list does (the language, video and purchase handlers are bound there in the scene).
void ButtonMgr::OnClick() {
    if (AudioManager::instance) AudioManager::instance->PlaySoundByType(SE_Type::点击音效, false);
    if (!Constant::instance) return;
    switch (btnName) {
    case BTN::MOREGAME: Constant::instance->moreGame(); break;
    case BTN::YINSI:
        Constant::instance->clickYS();
        HostStandIn::OpenPrivacy(); // a phone's host opens its own page; the desktop's cannot
        break;
    case BTN::KEFU: Constant::instance->clickKF(); break;
    case BTN::EXIT: Constant::instance->exit(); break;
    default: break;
    }
}

void ButtonMgr::changeLang() {
    const std::string lang = PlayerPrefs::GetString(PrefKeys::lang) == LocalizationManager::chinese
                                 ? LocalizationManager::english
                                 : LocalizationManager::chinese;
    PlayerPrefs::SetString(PrefKeys::lang, lang);
    LocalizationManager::GetInstance().setLang(lang);
}

void ButtonMgr::clickReward() {
    if (!Constant::instance) {
        Log::Error("ButtonMgr: no host bridge for a rewarded video");
        return;
    }
    Constant::instance->openVideo([] { Log::Info("激励回调成功"); });
}

void ButtonMgr::clickBuy() {
    if (!Constant::instance) {
        Log::Error("ButtonMgr: no host bridge for a purchase");
        return;
    }
    Constant::instance->pay(0, [] { Log::Info("计费回调成功"); });
}

} // namespace pea
