#pragma once
// DeathHintPanel: the dialog that opens when the player dies or loses the bean
// chase. It stops the game (time scale 0) while open and every way out of it
// sets the time scale back to 1; it offers a video revive with an infinite-jump
// buff (after a death) or a plain restart. A death while the HUD is not open
// (during the loading screen) gets that plain restart at once, without the dialog.
#include "engine/core/Component.h"
#include "game/ui/DeathHintOpenType.h"

namespace pea {

class AudioSource;
class Button;
class Text;

class DeathHintPanel : public Component {
    PEA_COMPONENT(DeathHintPanel, Component)

    DeathHintOpenType nowOpenType = DeathHintOpenType::角色死亡;
    Ref<Text> hintText;
    Ref<Button> confirmBtn;
    Ref<Button> cancelBtn;
    Ref<Text> cancelText;
    /// Added on creation; the death sound plays through it.
    Ref<AudioSource> thisSource;

    void OpenDeathHintPanel(DeathHintOpenType type);
    void CloseDeathHintPanel();

    /// The buttons' actions (wired on first activation; each first plays the click sound).
    void ConfirmClick();
    void CancelClick();

    void Awake() override;
    void Start() override;

private:
    /// The cancel button's way back into the game, without the dialog.
    void RevivePlayer();
};

} // namespace pea
