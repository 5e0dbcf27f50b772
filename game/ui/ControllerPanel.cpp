#include "game/ui/ControllerPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/core/ToolsManager.h"
#include "game/levels/MapType.h"
#include "game/localization/LocalizationManager.h"
#include "game/player/FixedJoystick.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/LookJoystick.h"
#include "game/player/Player.h"
#include "game/ui/DeathHintPanel.h"
#include "game/ui/GameHintPanel.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/UiButtons.h"

#include <cmath>
#include <string>

namespace pea {

PEA_REGISTER(ControllerPanel) {
    t.Field("nowJoyType", &ControllerPanel::nowJoyType);
    t.Field("fixedMoveJoy", &ControllerPanel::fixedMoveJoy);
    t.Field("floatMoveJoy", &ControllerPanel::floatMoveJoy);
    t.Field("rotJoystick", &ControllerPanel::rotJoystick);
    t.Field("peaScoreObjs", &ControllerPanel::peaScoreObjs);
    t.Field("peaNowScoreText", &ControllerPanel::peaNowScoreText);
    t.Field("peaFullScoreText", &ControllerPanel::peaFullScoreText);
    t.Field("infinityJumpTimeText", &ControllerPanel::infinityJumpTimeText);
    t.Field("infiJumpBtn", &ControllerPanel::infiJumpBtn);
    t.Field("getPeaBtn", &ControllerPanel::getPeaBtn);
    t.Field("resetBtn", &ControllerPanel::resetBtn);
    t.Field("resetBtnInSetting", &ControllerPanel::resetBtnInSetting);
    t.Field("settingBtn", &ControllerPanel::settingBtn);
    t.Field("settingPanel", &ControllerPanel::settingPanel);
    t.Field("countDownText", &ControllerPanel::countDownText);
    t.Field("hintPanel", &ControllerPanel::hintPanel);
    t.Field("LockHintPanel", &ControllerPanel::LockHintPanel);
    t.Field("deathHintPanel", &ControllerPanel::deathHintPanel);
    t.Field("vedioPeas", &ControllerPanel::vedioPeas);
    t.Field("vedioPeaInsY", &ControllerPanel::vedioPeaInsY);
    t.Field("testText", &ControllerPanel::testText);
    t.Field("pausedNotice", &ControllerPanel::pausedNotice);
    t.Field("touchPictures", &ControllerPanel::touchPictures);
    t.Field("keyPrompts", &ControllerPanel::keyPrompts);
    t.Field("padPrompts", &ControllerPanel::padPrompts);
    t.Operation("JumpBtnDown", &ControllerPanel::JumpBtnDown);
    t.Operation("ChangePlayerSpeed", &ControllerPanel::ChangePlayerSpeed);
    t.Operation("CloseLockHintPanel", &ControllerPanel::CloseLockHintPanel);
}

static void SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// Switches the component's whole object, not just the component, and ignores a null reference, so
// a layout may leave parts out.
template <class C> static void SetActive(const Ref<C>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// Null while there is no manager or no player, so each caller has to test the result.
static Player* CurrentPlayer() {
    return GameManager::instance ? GameManager::instance->m_Player.get() : nullptr;
}
static LevelBase* CurrentLevel() {
    return GameManager::instance ? GameManager::instance->nowLevel.get() : nullptr;
}

void ControllerPanel::Awake() {
    // The choice is made once: later code uses moveJoystick alone, so changing nowJoyType after
    // this has no effect here.
    bool floating = nowJoyType == MoveJoyType::移动摇杆;
    if (floating) moveJoystick = floatMoveJoy.get();
    else moveJoystick = fixedMoveJoy.get();
    SetActive(floatMoveJoy, floating);
    SetActive(fixedMoveJoy, !floating);
}

void ControllerPanel::Start() {
    if (rotJoystick)
        if (auto* rect = rotJoystick->GetComponent<RectTransform>()) {
            Vector2 canvas = ToolsManager::GetCanvasSize();
            // On a canvas of 1920 by 1080 the look pad is given 1152 by 1080.
            rect->sizeDelta({canvas.x * 0.6f, canvas.y});
        }
    // The callbacks run long after Start has returned, and the video's later still, so they hold a
    // Ref and test it instead of relying on this.
    Ref<ControllerPanel> self = this;
    WireButton(infiJumpBtn.get(), [] {
        if (GameManager::instance)
            GameManager::instance->OpenVideo([] {
                // Whoever is the player when the video pays out gets the buff.
                if (Player* player = CurrentPlayer()) player->InfiJumpBuffOn(15.0f);
            });
    });
    WireButton(getPeaBtn.get(), [self] {
        if (GameManager::instance)
            GameManager::instance->OpenVideo([self] {
                if (self) self->SpawnVideoPeas();
            });
    });
    WireButton(resetBtn.get(), [self] {
        if (self) self->ResetPlayer();
    });
    // Hides the settings first, because while they are open DialogOpen keeps the keys and gamepad
    // from steering the player just reset.
    WireButton(resetBtnInSetting.get(), [self] {
        if (!self) return;
        SetActive(self->settingPanel, false);
        self->ResetPlayer();
    });
    WireButton(settingBtn.get(), [self] {
        if (self) SetActive(self->settingPanel, true);
        if (GameManager::instance) GameManager::instance->ChangeState(4);
    });
    if (settingPanel) settingPanel->parentPanel = PanelType::ControllerPanel;
    if (hintPanel && !hintPanel->initDone()) hintPanel->Init();
}

void ControllerPanel::Init() {
    PanelBase::Init();
    SetActive(settingPanel, false);
    Player* player = CurrentPlayer();
    // Goes by the time left on the player, so a buff still running when the panel is set up keeps
    // its badge.
    InfinityJumpUISwtich(player && player->infiJumpTime > 0);
    // The level may not exist yet; it then counts as not cleared and the countdown is shown until
    // LevelReady decides.
    LevelBase* level = CurrentLevel();
    // A cleared level's countdown has stopped (and LevelReady hides the race's, which has none).
    if (countDownText) SetActive(countDownText, !(level && level->isClear));
    if (hintPanel) hintPanel->ClosePanel();
    SetActive(LockHintPanel.get(), false);
    SetActive(deathHintPanel, false);
    InitInput();
    // Last: it settles what depends on the level's kind, over what Init set above.
    StartCoroutine(LevelReady());
}

// Waits frame by frame until there is a level, with the bean button and score hidden meanwhile so
// that neither flashes up on a level without them.
Routine ControllerPanel::LevelReady() {
    SetActive(getPeaBtn, false);
    SetActive(peaScoreObjs.get(), false);
    while (!CurrentLevel()) co_await NextFrame();
    LevelType type = CurrentLevel()->thisType;
    // PeaMap shows both the button and the score, PeaMap2 the score alone, and other kinds
    // neither.
    SetActive(getPeaBtn, type == LevelType::PeaMap);
    SetActive(peaScoreObjs.get(), type == LevelType::PeaMap || type == LevelType::PeaMap2);
    // The race has no countdown: nothing would ever write the label, so it would stand at its layout text.
    if (type == LevelType::RaceMap && countDownText) SetActive(countDownText, false);
}

void ControllerPanel::FixedUpdate() {
    if (!CurrentLevel() || !CurrentPlayer()) {
        Log::Error("找不到玩家");
        return;
    }
    Player* player = CurrentPlayer();
    RefreshInput();
    if (moveJoystick && moveJoystick->Held()) player->PlayerMove(moveJoystick->Direction());
    if (rotJoystick && rotJoystick->Turning())
        player->CameraRotate({rotJoystick->Horizontal(), rotJoystick->vertical()});
}

void ControllerPanel::RefreshInput() {
    // Keys and gamepad go through the same stick and pad as a finger, so every
    // device steers by this one path; a dialog over the level takes them instead.
    const Engine& engine = Engine::Current();
    bool playing = !DialogOpen();
    if (moveJoystick) moveJoystick->FeedDevice(playing ? engine.controls.Move(engine) : Vector2(0));
    if (rotJoystick) rotJoystick->FeedDevice(playing ? engine.controls.Look(engine) : Vector2(0));
}

// Decides who gets the input. A new dialog must be added both here and in BackOutOfDialog, or the
// keys would go on steering the player behind it and the back key would not close it.
bool ControllerPanel::DialogOpen() const {
    auto open = [](GameObject* go) { return go && go->activeSelf(); };
    return (settingPanel && open(settingPanel->gameObject())) ||
           (hintPanel && open(hintPanel->gameObject())) || open(LockHintPanel.get()) ||
           (deathHintPanel && open(deathHintPanel->gameObject()));
}

void ControllerPanel::OnDisable() {
    PanelBase::OnDisable();
    // Update sets the focus on each frame but no longer runs once the panel is disabled. If the
    // focus was off at that moment, it would stay off for whatever menu comes next.
    if (auto* ui = Engine::Current().FindSystem<UISystem>()) ui->focus.enabled = true;
}

void ControllerPanel::Update() {
    // While the level is played the arrows steer; the menu focus is for the dialogs.
    UISystem::Get().focus.enabled = DialogOpen();
    const Engine& engine = Engine::Current();
    bool settingsOpen = settingPanel && settingPanel->gameObject()->activeSelf();
    SetActive(pausedNotice.get(), engine.time.windowPaused && !settingsOpen);
    ShowControlsFor(engine.controls.scheme);
    bool back = ActionPressed(Action::Back), settings = ActionPressed(Action::Settings);
    if ((back || settings) && BackOutOfDialog(settings)) return;
    if (DialogOpen()) return;
    if ((back || settings) && PressButton(settingBtn.get())) return;
    if (ActionPressed(Action::Jump)) JumpBtnDown();
    if (ActionPressed(Action::Reset)) PressButton(resetBtn.get());
}

void ControllerPanel::ShowControlsFor(InputScheme scheme) {
    for (const Ref<CanvasGroup>& pictures : touchPictures)
        if (pictures) pictures->alpha = scheme == InputScheme::Touch ? 1.f : 0.f;
    SetActive(keyPrompts.get(), scheme == InputScheme::Keyboard);
    SetActive(padPrompts.get(), scheme == InputScheme::Gamepad);
}

bool ControllerPanel::BackOutOfDialog(bool settingsKey) {
    auto open = [](GameObject* go) { return go && go->activeSelf(); };
    // The topmost dialog first: the death dialog lies over the rest, the settings under them.
    if (deathHintPanel && open(deathHintPanel->gameObject())) {
        if (!settingsKey) PressButton(deathHintPanel->cancelBtn.get());
        return true;
    }
    if (open(LockHintPanel.get())) {
        if (!settingsKey) CloseLockHintPanel();
        return true;
    }
    if (hintPanel && open(hintPanel->gameObject())) {
        // A hint has one way out: its confirm button (the last hint's leads to the reward map).
        if (!settingsKey && !PressButton(hintPanel->confrimBtn.get()))
            PressButton(hintPanel->finalConfrim.get());
        return true;
    }
    if (settingPanel && open(settingPanel->gameObject())) {
        if (settingPanel->ControlsOpen()) return true; // the page of controls takes its own Esc
        if (!PressButton(settingPanel->closeSettingBtn.get())) SetActive(settingPanel, false);
        return true;
    }
    return false;
}

void ControllerPanel::TryToOpenHintPanel(HintType type) {
    if (!hintPanel) return;
    // A marked hint returns before the game state or the sticks are touched. The mark is only read
    // here; setting it is left to the hint panel.
    if (hintPanel->hintMarkDic[type]) return;
    hintPanel->OpenHint(type);
    if (GameManager::instance) GameManager::instance->ChangeState(5);
    // FixedUpdate goes on moving the player for as long as a stick is held, dialog or not, so the
    // sticks are let go as the hint comes up.
    InitInput();
}

void ControllerPanel::OpenLockHintPanel() {
    SetActive(LockHintPanel.get(), true);
    if (GameManager::instance) GameManager::instance->ChangeState(5);
    InitInput();
}

void ControllerPanel::CloseLockHintPanel() {
    PlayClickSound();
    SetActive(LockHintPanel.get(), false);
}

void ControllerPanel::InfinityJumpUISwtich(bool on) {
    if (!infinityJumpTimeText) return;
    // Switches the label's parent so that the badge around it goes too; the label must therefore
    // sit directly under the badge.
    if (Transform* badge = infinityJumpTimeText->transform()->parent()) badge->gameObject()->SetActive(on);
}

void ControllerPanel::UpdateInifinityJumpTime(float residue) {
    if (!infinityJumpTimeText) return;
    // Rounds up, so 14.2 seconds reads 15s and 0.3 still reads 1s; 0s does not appear while time
    // is left.
    infinityJumpTimeText->text(LocalizationManager::CodeText("hud_time_left", "剩余时间") + "\n" +
                               std::to_string(static_cast<long long>(std::ceil(residue))) + "s");
}

void ControllerPanel::InitInput() {
    if (moveJoystick) moveJoystick->ResetInput();
    if (rotJoystick) rotJoystick->ResetInput();
}

void ControllerPanel::UpdateNowScoreText(int nowScore) {
    if (peaNowScoreText) peaNowScoreText->text(std::to_string(nowScore));
}

void ControllerPanel::UpdatePeaSlider(int FullScore) {
    // Writes the full score as text only; no slider is involved.
    if (peaFullScoreText) peaFullScoreText->text(std::to_string(FullScore));
}

void ControllerPanel::JumpBtnDown() {
    if (Player* player = CurrentPlayer()) player->TryToJumpStart();
}

void ControllerPanel::ChangePlayerSpeed(float num) {
    if (Player* player = CurrentPlayer()) player->ChangeMoveSpeed(num);
}

// Both reset buttons end here. On PeaMap the player goes to the main sub-map, on other levels back
// to the original place; without a level or a player nothing happens.
void ControllerPanel::ResetPlayer() {
    LevelBase* level = CurrentLevel();
    Player* player = CurrentPlayer();
    if (!level || !player) return;
    if (level->thisType == LevelType::PeaMap) player->TeleportToMap(MapType::MainMap);
    else player->TeleportToOriginal();
}

// Runs when the video pays out, so the beans go to whoever is the player then, in the level
// current at that time. If either is gone, nothing is spawned.
void ControllerPanel::SpawnVideoPeas() {
    LevelBase* level = CurrentLevel();
    Player* player = CurrentPlayer();
    if (!vedioPeas || !level || !player) return;
    Transform* levelT = level->transform();
    GameObject* shower = Instantiate(vedioPeas.get(), levelT);
    // Placed above the player's head height by the field's amount: with the player at y = 2 and
    // vedioPeaInsY at 5, the container stands at y = 7.
    shower->transform()->position(player->transform()->position() + Vector3(0, vedioPeaInsY, 0));
    // A copy of the list: each bean that moves to the level leaves the container's own.
    std::vector<Transform*> beans = shower->transform()->children();
    // The beans have to leave the container before it is destroyed, or they would go with it. As
    // children of the level they last no longer than the level does.
    for (Transform* bean : beans) bean->SetParent(levelT, true);
    Destroy(shower);
}

} // namespace pea
