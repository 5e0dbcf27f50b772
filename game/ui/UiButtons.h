#pragma once
// How the panels wire their buttons: every handler first plays the click sound
// through the shared source, then acts. Buttons stay engine Buttons, so focus
// and keyboard activation reach all of them in one place.
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"

#include <functional>

namespace pea {

inline void PlayClickSound() {
    if (AudioManager::instance) AudioManager::instance->PlaySoundByType(SE_Type::点击音效, false);
}

/// Adds `action` to the button's click list, after the click sound. An absent button is skipped.
inline void WireButton(Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.AddListener([action = std::move(action)] {
        PlayClickSound();
        action();
    });
}

/// The action's key or pad button went down this frame (Esc or B backs out, Start opens settings).
inline bool ActionPressed(Action a) {
    const Engine& e = Engine::Current();
    return e.controls.Pressed(e, a);
}

/// Presses a button as a click would, when it is shown and can be pressed; false otherwise.
inline bool PressButton(Button* button) {
    if (!button || !button->isActiveAndEnabled() || !button->interactable()) return false;
    button->onClick.Invoke();
    return true;
}

} // namespace pea
