#include "game/host/HostStandIn.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/host/HostSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UiButtons.h"

#include <cmath>
#include <string>

namespace pea {

PEA_REGISTER(HostStandIn) {
    t.Field("videoOverlay", &HostStandIn::videoOverlay);
    t.Field("videoSecondsText", &HostStandIn::videoSecondsText);
    t.Field("privacyPanel", &HostStandIn::privacyPanel);
    t.Field("privacyCloseBtn", &HostStandIn::privacyCloseBtn);
}

void HostStandIn::Awake() { instance = this; }

Host* HostStandIn::StandInHost() {
    auto* system = Engine::Current().FindSystem<HostSystem>();
    Host* host = system ? system->host() : nullptr;
    return host && host->standIn() ? host : nullptr;
}

void HostStandIn::OpenPrivacy() {
    if (!instance || !StandInHost() || !instance->privacyPanel) return;
    instance->privacyPanel->SetActive(true);
}

void HostStandIn::ClosePrivacy() {
    if (privacyPanel) privacyPanel->SetActive(false);
}

void HostStandIn::Start() {
    Ref<HostStandIn> self = this;
    WireButton(privacyCloseBtn.get(), [self] {
        if (self) self->ClosePrivacy();
    });
}

void HostStandIn::Update() {
    Host* host = StandInHost();
    float left = host ? host->videoLeft() : 0.f;
    bool playing = left > 0;
    if (videoOverlay && videoOverlay->activeSelf() != playing) videoOverlay->SetActive(playing);
    if (playing && videoSecondsText)
        videoSecondsText->text(std::to_string(static_cast<int>(std::ceil(left))));
    // The privacy text has one way out besides its button: Esc or B.
    if (privacyPanel && privacyPanel->activeSelf() && ActionPressed(Action::Back)) {
        Engine& e = Engine::Current();
        e.controls.Consume(e, Action::Back);
        ClosePrivacy();
    }
}

} // namespace pea
