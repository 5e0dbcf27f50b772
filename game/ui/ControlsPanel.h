#pragma once
// ControlsPanel: the settings dialog's page of controls. It shows the controls of the
// device in use (the keys and mouse, a pad, or touch), and for the keys a button per
// action: press it, then the new key, and the key map changes at once and is saved to
// the desktop settings file (Esc cancels; restore-defaults brings back the shipped
// map). A key taken by another action leaves it, so no key ever does two things.
// The pause-while-settings-are-open switch lives here too.
#include "engine/core/Component.h"
#include "engine/core/Controls.h"

#include <memory>
#include <vector>

namespace pea {

class Button;
class Sprite;
class Text;

class ControlsPanel : public Component {
    PEA_COMPONENT(ControlsPanel, Component)

    /// One page per kind of device; the one in use is shown.
    Ref<GameObject> keyboardPage;
    Ref<GameObject> padPage;
    Ref<GameObject> touchPage;
    /// A button per rebindable action; its label's ControlPrompt names the action.
    std::vector<Ref<Button>> keyButtons;
    Ref<Button> restoreBtn;
    Ref<Button> closeBtn;
    /// "Press the new key": shown while a button waits for one.
    Ref<GameObject> listeningNotice;
    Ref<Button> pauseSwitchBtn;
    Ref<Text> pauseSwitchText;
    std::shared_ptr<Sprite> swtichDefaultSprite;
    std::shared_ptr<Sprite> swtichSelectSprite;

    /// Binds `key` to `a` as its first key; any other game action that had it loses it.
    static void Rebind(KeyMap& keys, Action a, KeyCode key);
    /// Starts waiting for the new key of the button's action.
    void Listen(Button* keyButton);
    bool listening() const { return m_listening != nullptr; }
    /// The shipped key map, applied and saved.
    void RestoreDefaults();
    void TogglePause();
    void Close();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Shows the page of the device in use; takes the awaited key; Esc or B closes the page.
    void Update() override;

private:
    void ShowPause();
    void StopListening();
    Button* m_listening = nullptr;
    int64_t m_listenFrom = 0;
};

} // namespace pea
