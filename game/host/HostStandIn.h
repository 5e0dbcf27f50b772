#pragma once
// HostStandIn: what a phone's host would show, drawn by the game when the host is
// only a stand-in (the desktop's). While its rewarded video "plays" an overlay
// says so over the dimmed game, counting its seconds down, whoever asked (a
// panel's video button, the death dialog, the tap-to-fill bar); the privacy
// button opens a short text in place of the host's page. With a real host, or
// none, nothing of this is ever shown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pea {

class Button;
class Host;
class Text;

class HostStandIn : public Component {
    PEA_COMPONENT(HostStandIn, Component)

    static inline Ref<HostStandIn> instance;

    /// The veil and card shown while a video plays, and its seconds label.
    Ref<GameObject> videoOverlay;
    Ref<Text> videoSecondsText;
    /// The privacy text and its closing button.
    Ref<GameObject> privacyPanel;
    Ref<Button> privacyCloseBtn;

    /// The attached host when it is a stand-in; null for a real host or none.
    static Host* StandInHost();
    /// Shows the privacy text, when the host is a stand-in; the privacy button calls it.
    static void OpenPrivacy();
    void ClosePrivacy();

    void Awake() override;
    void Start() override;
    /// Follows the stand-in's video: shown while it plays, its whole seconds left.
    void Update() override;
};

} // namespace pea
