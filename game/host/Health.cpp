/*
 * Makes every launch begin in the scene "health" and leaves it for NextScene. Awake finds the
 * label, then Start asks the bridge for the channel and either leaves at once or fills in the
 * label and schedules DownHealth. Both paths end by storing the language in the preferences.
 */
#include "game/host/Health.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene/LaunchHooks.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/core/PrefKeys.h"
#include "game/host/Constant.h"
#include "game/localization/LocalizationManager.h"

namespace pea {

PEA_REGISTER(Health) {
    t.Field("health", &Health::health);
    t.Field("NextScene", &Health::NextScene);
}

// Runs before any Health object is needed, which is why Initialize is static.
PEA_ON_LAUNCH(Health::Initialize);

namespace {
constexpr float noticeSeconds = 3.0f;
}

void Health::Initialize() {
    // The name check keeps the scene from being loaded a second time when the launch already began
    // in it.
    if (SceneManager::GetActiveScene().name() != "health") SceneManager::LoadScene("health");
}

void Health::Awake() {
    Transform* agency = health ? health->transform()->Find("Agency") : nullptr;
    if (agency) AgencyText = agency->GetComponent<Text>();
    if (!AgencyText)
        Log::Error("Health on \"{}\": the notice has no child \"Agency\" with a text label",
                   gameObject()->name());
}

void Health::Start() {
    // Starting from "none" sends a missing bridge down the same path as a channel that shows no
    // notice.
    std::string channel = "none";
    if (Constant::instance) channel = Constant::instance->getChannel();
    else Log::Error("Health: no host bridge to ask for the channel; the notice is skipped");

    if (channel == "none" || channel == "overseas" || channel == "hwedu") {
        if (health) health->SetActive(false);
        DownHealth();
    } else {
        if (health) health->SetActive(true);
        std::string holder = Constant::instance ? Constant::instance->getRuanZhu() : std::string();
        if (AgencyText) AgencyText->text("著作权人：" + holder);
        // Only schedules the change of scene; Start carries on, so the language is stored while
        // the notice is still up.
        Invoke(&Health::DownHealth, noticeSeconds);
    }
    // Every launch, so a copy moved to another channel speaks that channel's language.
    PlayerPrefs::SetString(PrefKeys::lang, channel == "overseas" ? LocalizationManager::english
                                                                 : LocalizationManager::chinese);
}

void Health::DownHealth() {
    if (!SceneManager::LoadScene(NextScene))
        Log::Error("Health: the next scene \"{}\" did not load", NextScene);
}

} // namespace pea
