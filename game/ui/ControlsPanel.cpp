#include "game/ui/ControlsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/ControlPrompt.h"
#include "game/ui/UiButtons.h"

#include <algorithm>

namespace pea {

PEA_REGISTER(ControlsPanel) {
    t.Field("keyboardPage", &ControlsPanel::keyboardPage);
    t.Field("padPage", &ControlsPanel::padPage);
    t.Field("touchPage", &ControlsPanel::touchPage);
    t.Field("keyButtons", &ControlsPanel::keyButtons);
    t.Field("restoreBtn", &ControlsPanel::restoreBtn);
    t.Field("closeBtn", &ControlsPanel::closeBtn);
    t.Field("listeningNotice", &ControlsPanel::listeningNotice);
    t.Field("pauseSwitchBtn", &ControlsPanel::pauseSwitchBtn);
    t.Field("pauseSwitchText", &ControlsPanel::pauseSwitchText);
    t.Field("swtichDefaultSprite", &ControlsPanel::swtichDefaultSprite);
    t.Field("swtichSelectSprite", &ControlsPanel::swtichSelectSprite);
}

namespace {

// The actions a key can be taken from by a rebinding: the game's own. Enter and the
// settings key stay what the menus need.
bool Rebindable(Action a) { return a != Action::Submit && a != Action::Settings; }

ControlPrompt* PromptOf(Button* b) { return b ? b->GetComponentInChildren<ControlPrompt>(true) : nullptr; }

bool ActionOf(Button* b, Action& out) {
    ControlPrompt* p = PromptOf(b);
    return p && !p->actions.empty() && KeyMap::ActionByName(p->actions.front(), out);
}

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

} // namespace

void ControlsPanel::Rebind(KeyMap& keys, Action a, KeyCode key) {
    for (int i = 0; i < int(Action::Count); ++i)
        if (Action(i) != a && Rebindable(Action(i))) std::erase(keys[Action(i)], key);
    std::vector<KeyCode>& own = keys[a];
    std::erase(own, key);
    if (own.empty()) own.push_back(key);
    else own.front() = key;
}

void ControlsPanel::Start() {
    Ref<ControlsPanel> self = this;
    for (const Ref<Button>& b : keyButtons)
        if (b)
            WireButton(b.get(), [self, button = Ref<Button>(b)] {
                if (self && button) self->Listen(button.get());
            });
    WireButton(restoreBtn.get(), [self] {
        if (self) self->RestoreDefaults();
    });
    WireButton(closeBtn.get(), [self] {
        if (self) self->Close();
    });
    WireButton(pauseSwitchBtn.get(), [self] {
        if (self) self->TogglePause();
    });
}

void ControlsPanel::OnEnable() {
    ShowPause();
    Update();
}

void ControlsPanel::OnDisable() { StopListening(); }

void ControlsPanel::Listen(Button* keyButton) {
    StopListening();
    Action a;
    if (!ActionOf(keyButton, a)) return;
    m_listening = keyButton;
    // The press that chose the button (Enter, a click) is not the new key.
    m_listenFrom = Engine::Current().time.frameCount + 1;
    if (ControlPrompt* p = PromptOf(keyButton)) {
        p->enabled(false);
        if (auto* label = p->GetComponent<Text>()) label->text("…");
    }
    SetActive(listeningNotice, true);
}

void ControlsPanel::StopListening() {
    if (ControlPrompt* p = PromptOf(m_listening)) p->enabled(true);
    m_listening = nullptr;
    SetActive(listeningNotice, false);
}

void ControlsPanel::RestoreDefaults() {
    StopListening();
    Engine& e = Engine::Current();
    e.controls.settings.keys = KeyMap();
    e.SaveDesktopSettings();
}

void ControlsPanel::TogglePause() {
    Engine& e = Engine::Current();
    e.desktopSettings.pauseInSettings = !e.desktopSettings.pauseInSettings;
    e.SaveDesktopSettings();
    ShowPause();
}

void ControlsPanel::ShowPause() {
    bool on = Engine::Current().desktopSettings.pauseInSettings;
    if (pauseSwitchBtn)
        if (auto* img = pauseSwitchBtn->GetComponent<Image>())
            img->sprite = on ? swtichSelectSprite : swtichDefaultSprite;
    if (pauseSwitchText)
        pauseSwitchText->text(on ? LocalizationManager::CodeText("switch_on", "开")
                                 : LocalizationManager::CodeText("switch_off", "关"));
}

void ControlsPanel::Close() { gameObject()->SetActive(false); }

void ControlsPanel::Update() {
    Engine& e = Engine::Current();
    InputScheme scheme = e.controls.scheme;
    if (m_listening) scheme = InputScheme::Keyboard; // waiting for a key: the keys' page stays
    SetActive(keyboardPage, scheme == InputScheme::Keyboard);
    SetActive(padPage, scheme == InputScheme::Gamepad);
    SetActive(touchPage, scheme == InputScheme::Touch);
    if (m_listening) {
        KeyCode k = e.keyboard.FirstDown();
        if (k == KeyCode::None || e.time.frameCount < m_listenFrom) return;
        e.controls.TakeKey(k); // the new key does nothing else as it goes down
        Action a;
        if (k != KeyCode::Escape && ActionOf(m_listening, a)) {
            Rebind(e.controls.settings.keys, a, k);
            e.SaveDesktopSettings();
        }
        StopListening();
        return;
    }
    if (ActionPressed(Action::Back)) {
        e.controls.Consume(e, Action::Back);
        Close();
    }
}

} // namespace pea
