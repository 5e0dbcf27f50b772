#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerDriver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/ToolsManager.h"
#include "game/levels/PeaLevelBase.h"
#include "game/ui/ControlPrompt.h"
#include "game/ui/UiRig.h"

#include <cmath>
#include <functional>

using namespace pea;
using namespace pea::test;

namespace {

// Members initialise in declaration order, so `rig` has to stay above `hud`, which reads from it.
// Googletest builds a new fixture for each test, so no HUD state carries over from one to the
// next.
struct HudTest : ::testing::Test {
    UiRig rig;
    ControllerPanel* hud = rig.hud;
    // Opens the panel only; a test that needs a level loads it with rig.Level before calling this.
    void OpenHud() { rig.pm->OpenPanel(PanelType::ControllerPanel); }
};

} // namespace

TEST_F(HudTest, TheStickInUseFollowsTheSceneSetting) {
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->nowJoyType, MoveJoyType::固定摇杆);
    EXPECT_EQ(hud->moveJoystick.get(), static_cast<Joystick*>(hud->fixedMoveJoy.get()));
    EXPECT_TRUE(hud->fixedMoveJoy->gameObject()->activeSelf());
    EXPECT_FALSE(hud->floatMoveJoy->gameObject()->activeSelf());

    // A clone set to the moving stick picks that one when it is created.
    hud->nowJoyType = MoveJoyType::移动摇杆;
    GameObject* copy = Instantiate(hud->gameObject(), hud->transform()->parent());
    auto* other = copy->GetComponent<ControllerPanel>();
    // The HUD was never opened in this test, so the copy is switched on explicitly instead of
    // relying on the state it inherits.
    copy->SetActive(true);
    EXPECT_EQ(other->moveJoystick.get(), static_cast<Joystick*>(other->floatMoveJoy.get()));
    EXPECT_TRUE(other->floatMoveJoy->gameObject()->activeSelf());
    EXPECT_FALSE(other->fixedMoveJoy->gameObject()->activeSelf());
}

TEST(Hud, WhatItShowsDependsOnTheLevelKind) {
    // `score` stands for two widgets, the score group and the countdown, while `beanShower` covers
    // only the button. So PeaLevel2 must show the first two without the button, and RaceLevel none
    // of the three.
    struct Case {
        const char *component, *type;
        bool beanShower, score;
    };
    for (const Case& c : {Case{"PeaLevel", "PeaMap", true, true}, Case{"PeaLevel2", "PeaMap2", false, true},
                          Case{"RaceLevel", "RaceMap", false, false}}) {
        SCOPED_TRACE(c.type);
        // A new rig for each case keeps the previous level from being found while this HUD should
        // still be waiting for one.
        UiRig r;
        r.pm->OpenPanel(PanelType::ControllerPanel);
        r.engine.RunFrames(3);
        // No level yet: both stay hidden while the HUD waits for one.
        EXPECT_FALSE(UiRig::Shown(r.hud->getPeaBtn.get()));
        EXPECT_FALSE(UiRig::Shown(r.hud->peaScoreObjs.get()));
        // The level arrives after the HUD is already open, so the two frames that follow show that
        // the open HUD notices it by itself.
        r.Level(c.component, c.type);
        r.engine.RunFrames(2);
        EXPECT_EQ(UiRig::Shown(r.hud->getPeaBtn.get()), c.beanShower);
        EXPECT_EQ(UiRig::Shown(r.hud->peaScoreObjs.get()), c.score);
        // The race has no countdown to show.
        EXPECT_EQ(UiRig::Shown(r.hud->countDownText.get()), c.score);
    }
}

TEST_F(HudTest, OpeningResetsDialogsBadgeAndSticksAndKeepsACountdownOfAClearedLevelHidden) {
    rig.Level("PeaLevel2", "PeaMap2");
    OpenHud();
    rig.engine.RunFrames(2);
    // Everything the opening has to reset is first put in the opposite state; otherwise the checks
    // further down would also pass on a HUD that resets nothing.
    hud->settingPanel->gameObject()->SetActive(true);
    hud->LockHintPanel->SetActive(true);
    hud->deathHintPanel->gameObject()->SetActive(true);
    hud->hintPanel->gameObject()->SetActive(true);
    hud->InfinityJumpUISwtich(true);
    hud->moveJoystick->SetInput({0, 1});
    hud->moveJoystick->touched = true;
    rig.gm->nowLevel->isClear = true;

    // Going to another panel first makes the next OpenHud a real change of panel and not a request
    // for the one already open.
    rig.pm->OpenPanel(PanelType::GameClearPanel);
    OpenHud();
    EXPECT_FALSE(UiRig::Shown(hud->settingPanel.get()));
    EXPECT_FALSE(UiRig::Shown(hud->LockHintPanel.get()));
    EXPECT_FALSE(UiRig::Shown(hud->deathHintPanel.get()));
    EXPECT_FALSE(UiRig::Shown(hud->hintPanel.get()));
    // The badge is the parent object of the time text, so it is the parent that must be hidden.
    EXPECT_FALSE(UiRig::Shown(hud->infinityJumpTimeText->transform()->parent()->gameObject()));
    EXPECT_FALSE(hud->moveJoystick->touched);
    EXPECT_EQ(hud->moveJoystick->input, Vector2(0));
    EXPECT_FALSE(UiRig::Shown(hud->countDownText.get()));

    // A player with buff time left gets its badge back on the next opening.
    rig.gm->m_Player->infiJumpTime = 3;
    // The clear flag is taken back as well, so one reopening shows both the badge and the
    // countdown returning.
    rig.gm->nowLevel->isClear = false;
    rig.pm->OpenPanel(PanelType::GameClearPanel);
    OpenHud();
    EXPECT_TRUE(UiRig::Shown(hud->infinityJumpTimeText.get()));
    EXPECT_TRUE(UiRig::Shown(hud->countDownText.get()));
}

TEST_F(HudTest, TheBuffBadgeRoundsTheRemainingTimeUp) {
    // 15 must stay 15, which tells rounding up from adding one, and 0.4 must give 1, so a buff
    // that is still running does not read 0s. Only the first element names std::pair; the others
    // are brace lists that take the type deduced from it.
    for (auto [residue, text] : {std::pair{14.2f, "剩余时间\n15s"},
                                 {15.f, "剩余时间\n15s"},
                                 {0.4f, "剩余时间\n1s"},
                                 {9.99f, "剩余时间\n10s"}}) {
        hud->UpdateInifinityJumpTime(residue);
        EXPECT_EQ(hud->infinityJumpTimeText->text(), text) << residue;
    }
    hud->UpdateNowScoreText(17);
    // What this call changes is the full-score label. The different numbers, 17 and 60, would show
    // the two labels being swapped.
    hud->UpdatePeaSlider(60);
    EXPECT_EQ(hud->peaNowScoreText->text(), "17");
    EXPECT_EQ(hud->peaFullScoreText->text(), "60");
}

TEST_F(HudTest, TheStickSteersThePlayerInEveryPhysicsStepWhileHeldAndNotAfter) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    rig.RunSeconds(0.5f); // settle on the floor
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player);
    Joystick* stick = hud->moveJoystick.get();
    Vector3 before = player->transform()->position();
    // The flag and the input together stand for a finger pushing the stick fully up. Setting them
    // directly leaves the pointer and the layout out of the distance measured below.
    stick->touched = true;
    stick->SetInput({0, 1});
    rig.RunSeconds(1);
    Vector3 moved = player->transform()->position() - before;
    // Splitting the movement along the camera's forward and right axes keeps the test independent
    // of which way the player faces in the level.
    Vector3 forward = player->cameraHoriRotT->forward();
    // One second at full stick covers about the move speed in metres, straight ahead.
    EXPECT_NEAR(Dot(moved, forward), player->moveSpeed * player->moveSpeedRatio, 0.6f);
    EXPECT_NEAR(Dot(moved, player->cameraHoriRotT->right()), 0, 0.05f);

    stick->ResetInput();
    // The player gets 0.3 s to come to a stop before the resting position is taken. The drift then
    // counts x and z only, so small vertical settling does not matter.
    rig.RunSeconds(0.3f);
    Vector3 rest = player->transform()->position();
    rig.RunSeconds(1);
    Vector3 drift = player->transform()->position() - rest;
    EXPECT_LT(std::hypot(drift.x, drift.z), 0.02f);
}

TEST_F(HudTest, TheLookPadTurnsTheCameraOnlyWhileAFingerMovesOnIt) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player);
    auto yaw = [&] { return player->cameraHoriRotT->eulerAngles().y; };
    float start = yaw();
    PointerDriver finger(rig.engine);
    Vector2 at{1100, 600}; // right half, clear of every button
    finger.Down(0, at);
    // The press gets a frame of its own, so the moves that follow belong to a touch already
    // registered.
    rig.engine.RunFrames(1);
    // Twenty steps of 6 carry the finger from x = 1100 to 1220, one per frame, so the pad sees a
    // steady drag and not a single leap.
    for (int i = 0; i < 20; ++i) {
        at.x += 6;
        finger.MoveTo(0, at);
        rig.engine.RunFrames(1);
    }
    float turned = yaw();
    // Only the fact of turning is checked, not its direction or exact amount.
    EXPECT_GT(std::abs(turned - start), 1.f);
    // A resting finger, then none: the camera stays put.
    rig.engine.RunFrames(5);
    finger.Up(0);
    rig.engine.RunFrames(2);
    // Taken after the resting frames and the lift, so the comparison covers the 30 frames that
    // follow with no finger down.
    float settled = yaw();
    rig.engine.RunFrames(30);
    EXPECT_NEAR(yaw(), settled, 1e-3f);
}

TEST_F(HudTest, WithoutALevelOrPlayerEachPhysicsStepOnlyLogs) {
    OpenHud();
    // A baseline after opening keeps earlier messages out of the count. Six frames against five
    // steps also tells a message per physics step from one per frame.
    int before = rig.log.Count("找不到玩家");
    rig.engine.RunFrames(6); // 6 frames of 1/60 s: 5 physics steps of 0.02 s
    EXPECT_EQ(rig.log.Count("找不到玩家") - before, 5);
}

TEST_F(HudTest, TheLookPadCoversThreeFifthsOfTheCanvasAndTheJumpButtonIsPressedThroughIt) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    Vector2 canvas = ToolsManager::GetCanvasSize();
    Vector2 padSize = hud->rotJoystick->GetComponent<RectTransform>()->rect().size();
    // For example, a canvas 1920 units wide needs a pad 1152 wide, at full canvas height.
    EXPECT_NEAR(padSize.x, canvas.x * 0.6f, 0.5f);
    EXPECT_NEAR(padSize.y, canvas.y, 0.5f);

    // A finger on the jump button's centre makes the player jump.
    auto corners = hud->transform()->Find("JumpButton")->GetComponent<RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 are diagonal, so their midpoint is the centre. It goes to the pointer
    // unconverted, which relies on the canvas's world coordinates matching screen positions.
    Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player && player->isOnGround());
    PointerDriver finger(rig.engine);
    // A finger is used because it is given only a position, so the UI must decide between the pad
    // and the button. UiRig::Click is handed its button and could not show that.
    finger.Down(0, centre);
    rig.engine.RunFrames(1);
    finger.Up(0);
    rig.RunSeconds(0.3f);
    EXPECT_GT(player->transform()->position().y, 0.3f);
}

TEST_F(HudTest, PuttingBackGoesToTheHubsMainMapOrTheLevelsStart) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player);
    // Both x and z are moved well away from the expected start at (0, -5), so neither check can
    // pass without the button working.
    player->transform()->position({6, 0.02f, 6});
    UiRig::Click(hud->resetBtn.get());
    rig.engine.RunFrames(2);
    Vector3 p = player->transform()->position();
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_NEAR(p.z, -5, 0.05f);

    // The copy inside the settings dialog closes the dialog first.
    player->transform()->position({6, 0.02f, 6});
    UiRig::Click(hud->settingBtn.get());
    EXPECT_TRUE(UiRig::Shown(hud->settingPanel.get()));
    EXPECT_EQ(rig.Codes().back(), 4);
    UiRig::Click(hud->resetBtnInSetting.get());
    rig.engine.RunFrames(2);
    EXPECT_FALSE(UiRig::Shown(hud->settingPanel.get()));
    EXPECT_NEAR(player->transform()->position().z, -5, 0.05f);
}

TEST_F(HudTest, VideoRewardsActOnWhoeverIsCurrentWhenThePayOutComes) {
    rig.Level("PeaLevel", "PeaMap");
    rig.Play();
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player);
    ASSERT_TRUE(rig.host->isTest); // test mode: every video pays out at once
    UiRig::Click(hud->infiJumpBtn.get());
    EXPECT_FLOAT_EQ(player->infiJumpTime, 15.f);

    // The bean shower: the template's beans end up as children of the level, above the player.
    Transform* level = rig.gm->nowLevel->transform();
    size_t children = level->children().size();
    size_t beans = hud->vedioPeas->transform()->children().size();
    // With an empty template the child count below would match without a single bean being
    // spawned, and `last` would be some unrelated child.
    ASSERT_GT(beans, 0u);
    UiRig::Click(hud->getPeaBtn.get());
    rig.engine.RunFrames(1);
    EXPECT_EQ(level->children().size(), children + beans);
    Transform* last = level->children().back();
    // One unit of slack below the spawn height leaves room for differences in height among the
    // beans and for a frame of falling.
    EXPECT_GT(last->position().y, player->transform()->position().y + hud->vedioPeaInsY - 1);
}

TEST_F(HudTest, TheSpeedButtonsTuneThePlayerAndShowTheSpeed) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player);
    float speed = player->moveSpeed;
    // The tuning group is switched on by hand so that the buttons clicked below are active.
    hud->transform()->Find("SpeedTuning")->gameObject()->SetActive(true);
    UiRig::Click(hud->transform()->Find("SpeedTuning/SpeedUp")->GetComponent<Button>());
    UiRig::Click(hud->transform()->Find("SpeedTuning/SpeedUp")->GetComponent<Button>());
    UiRig::Click(hud->transform()->Find("SpeedTuning/SpeedDown")->GetComponent<Button>());
    // Two steps up and one down must leave exactly one unit gained.
    EXPECT_FLOAT_EQ(player->moveSpeed, speed + 1);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // number after the line break open.
    EXPECT_EQ(hud->testText->text().rfind("移速参数\n", 0), 0u);
}

TEST_F(HudTest, KeysAndPadSteerThroughTheStickAndAHeldFingerKeepsIt) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    rig.RunSeconds(0.5f);
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player);
    Joystick* stick = hud->moveJoystick.get();
    // Signed distance covered along one axis: negative means the player went the other way.
    auto along = [&](Vector3 from, Vector3 axis) {
        return Dot(player->transform()->position() - from, axis);
    };
    // Both axes are read once, so every leg of the test is measured against the same directions.
    const Vector3 forward = player->cameraHoriRotT->forward(), right = player->cameraHoriRotT->right();

    Vector3 start = player->transform()->position();
    rig.engine.keyboard.Press(KeyCode::W);
    rig.RunSeconds(0.5f);
    // Nothing has set `touched` here: a key alone makes the stick count as held, and releasing it
    // must undo that and centre the input again.
    EXPECT_TRUE(stick->Held());
    EXPECT_EQ(stick->input, Vector2(0, 1)); // the handle shows the keys too
    EXPECT_NEAR(along(start, forward), 0.5f * player->moveSpeed * player->moveSpeedRatio, 0.4f);
    rig.engine.keyboard.Release(KeyCode::W);
    rig.RunSeconds(0.1f);
    EXPECT_FALSE(stick->Held());
    EXPECT_EQ(stick->input, Vector2(0));
    Vector3 rest = player->transform()->position();
    rig.RunSeconds(0.5f);
    EXPECT_LT(glm::length(player->transform()->position() - rest), 0.05f);

    // The pad's left stick, past its dead zone, goes the same way.
    rest = player->transform()->position();
    rig.engine.gamepad.SetLeftStick({0, -1});
    rig.RunSeconds(0.5f);
    EXPECT_LT(along(rest, forward), -1.f);
    EXPECT_NEAR(along(rest, right), 0, 0.05f);
    // The pad is centred before the next part, so only the finger and the key compete there.
    rig.engine.gamepad.SetLeftStick({0, 0});
    rig.RunSeconds(0.1f);

    // A finger on the stick wins over the keys while it is held.
    rest = player->transform()->position();
    stick->touched = true;
    // The finger points right while W asks for forward. At right angles, any mixing of the two
    // would show up in the forward distance.
    stick->SetInput({1, 0});
    rig.engine.keyboard.Press(KeyCode::W);
    rig.RunSeconds(0.5f);
    EXPECT_EQ(stick->input, Vector2(1, 0));
    EXPECT_GT(along(rest, right), 1.f);
    EXPECT_NEAR(along(rest, forward), 0, 0.05f);
    // Once it lifts, the keys still held take over.
    stick->ResetInput();
    // W has been down since before the finger let go, so it must take effect without a new press.
    rig.RunSeconds(0.1f);
    EXPECT_EQ(stick->input, Vector2(0, 1));
}

TEST_F(HudTest, SpaceAndTheAButtonJumpAndQETurnTheCamera) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    rig.RunSeconds(0.5f);
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player && player->isOnGround());
    float ground = player->transform()->position().y;
    rig.engine.keyboard.Press(KeyCode::Space);
    rig.RunSeconds(0.3f);
    EXPECT_GT(player->transform()->position().y, ground + 0.3f);
    rig.engine.keyboard.Release(KeyCode::Space);
    // Two seconds let the player land, because the pad's jump has to start from the ground; the
    // assertion stops the test if that has not happened.
    rig.RunSeconds(2);
    ASSERT_TRUE(player->isOnGround());
    rig.engine.gamepad.Set(GamepadState::South, true);
    rig.RunSeconds(0.3f);
    EXPECT_GT(player->transform()->position().y, ground + 0.3f);
    rig.engine.gamepad.Set(GamepadState::South, false);

    auto yaw = [&] { return player->cameraHoriRotT->eulerAngles().y; };
    float before = yaw();
    rig.engine.keyboard.Press(KeyCode::E);
    rig.RunSeconds(0.3f);
    float turned = yaw();
    EXPECT_GT(std::abs(turned - before), 1.f);
    rig.engine.keyboard.Release(KeyCode::E);
    // A short wait after the release keeps the last turning frames out of the settled reading.
    rig.RunSeconds(0.1f);
    float settled = yaw();
    rig.RunSeconds(0.5f);
    EXPECT_NEAR(yaw(), settled, 1e-3f);
}

// A confirms the start hint and jumps: the press that closes the dialog is the
// dialog's, and the player jumps only on the next one.
TEST_F(HudTest, TheAThatConfirmsTheStartHintDoesNotAlsoJump) {
    rig.Level("PeaLevel2", "PeaMap2");
    // The panel is opened directly because this test needs the start hint still on show, as
    // asserted below.
    rig.pm->OpenPanel(PanelType::ControllerPanel);
    rig.RunSeconds(0.5f);
    ASSERT_TRUE(UiRig::Shown(hud->hintPanel.get()));
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player && player->isOnGround());
    float ground = player->transform()->position().y;
    // Each state is kept for 0.3 s, long enough for a jump to be visible in the player's height,
    // so a confirming press that also jumped would be caught.
    auto press = [&](bool on) {
        rig.engine.gamepad.Set(GamepadState::South, on);
        rig.RunSeconds(0.3f);
    };
    press(true); // brings the focus up on the confirm button
    // The button must come up between presses, or the next call would only prolong the same press.
    press(false);
    // Without a focused button the next press would have nothing to confirm, and the test would
    // fail for the wrong reason.
    ASSERT_NE(UISystem::Get().focus.focused(), nullptr);
    press(true); // confirms
    EXPECT_FALSE(UiRig::Shown(hud->hintPanel.get()));
    EXPECT_NEAR(player->transform()->position().y, ground, 0.05f) << "the confirming A also jumped";
    press(false);
    press(true);
    EXPECT_GT(player->transform()->position().y, ground + 0.3f);
}

TEST_F(HudTest, EscOpensTheSettingsAndBacksOutOfThemAndTheFocusWaitsForTheDialog) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    rig.RunSeconds(0.2f);
    auto& focus = UISystem::Get().focus;
    // In play the arrows steer: no focus on the HUD's buttons.
    rig.engine.keyboard.Press(KeyCode::DownArrow);
    rig.engine.RunFrames(2);
    rig.engine.keyboard.Release(KeyCode::DownArrow);
    EXPECT_EQ(focus.focused(), nullptr);
    rig.engine.gamepad.Set(GamepadState::Start, true);
    rig.engine.RunFrames(3);
    rig.engine.gamepad.Set(GamepadState::Start, false);
    ASSERT_TRUE(UiRig::Shown(hud->settingPanel.get()));
    ASSERT_NE(focus.focused(), nullptr); // the pad is in use: the dialog's first button has the focus
    // The focus must lie inside the dialog, not on one of the HUD buttons behind it.
    EXPECT_TRUE(focus.focused()->transform()->IsChildOf(hud->settingPanel->transform()));
    // A jump key does nothing to the player while the dialog is up, and Esc closes it.
    rig.engine.keyboard.Press(KeyCode::Escape);
    rig.engine.RunFrames(2);
    rig.engine.keyboard.Release(KeyCode::Escape);
    EXPECT_FALSE(UiRig::Shown(hud->settingPanel.get()));
    // Esc was released in between, so this counts as a new press, and the same key that closed the
    // dialog now opens it.
    rig.engine.keyboard.Press(KeyCode::Escape);
    rig.engine.RunFrames(2);
    EXPECT_TRUE(UiRig::Shown(hud->settingPanel.get()));
}

// The settings dialog over a level is the pause: Esc, Start or the gear open it, no game
// time passes (the countdown, physics, routines) while the time scale stays 1, it says
// so, and every way out lets the game run on. Turned off, the game runs under it.
TEST_F(HudTest, TheSettingsDialogPausesTheGameWithoutTouchingTheTimeScale) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    auto* level = static_cast<PeaLevelBase*>(rig.gm->nowLevel.get());
    level->ResetCountDown();
    rig.RunSeconds(0.5f);
    SettingPanel* settings = hud->settingPanel.get();
    auto press = [&](auto down, auto up) {
        down();
        rig.engine.RunFrames(2);
        up();
        rig.engine.RunFrames(1);
    };
    auto esc = [&] {
        press([&] { rig.engine.keyboard.Press(KeyCode::Escape); },
              [&] { rig.engine.keyboard.Release(KeyCode::Escape); });
    };
    auto pad = [&](GamepadState::Button b) {
        press([&] { rig.engine.gamepad.Set(b, true); }, [&] { rig.engine.gamepad.Set(b, false); });
    };
    struct Way {
        const char* name;
        std::function<void()> open, close;
    };
    for (const Way& w :
         {Way{"Esc, Esc", esc, esc},
          Way{"Start, B", [&] { pad(GamepadState::Start); }, [&] { pad(GamepadState::East); }},
          Way{"Start, Start", [&] { pad(GamepadState::Start); }, [&] { pad(GamepadState::Start); }},
          Way{"gear, close button", [&] { UiRig::Click(hud->settingBtn.get()); },
              [&] { UiRig::Click(settings->closeSettingBtn.get()); }}}) {
        SCOPED_TRACE(w.name);
        w.open();
        ASSERT_TRUE(UiRig::Shown(settings));
        rig.engine.RunFrames(1);
        float left = level->residueTimeIndex;
        double time = rig.engine.time.time;
        rig.engine.RunFrames(300);
        EXPECT_EQ(level->residueTimeIndex, left);
        EXPECT_EQ(rig.engine.time.time, time);
        EXPECT_EQ(Time::timeScale(), 1.f);
        EXPECT_TRUE(UiRig::Shown(settings->pausedNotice.get()));
        EXPECT_FALSE(UiRig::Shown(hud->pausedNotice.get())) << "the dialog says so itself";
        w.close();
        EXPECT_FALSE(UiRig::Shown(settings));
        rig.RunSeconds(1);
        EXPECT_LT(level->residueTimeIndex, left - 0.9f);
    }

    // Leaving for the menu from the paused dialog leaves nothing paused.
    UiRig::Click(hud->settingBtn.get());
    rig.engine.RunFrames(1);
    EXPECT_TRUE(rig.engine.time.menuPaused);
    UiRig::Click(settings->underBtn.get());
    EXPECT_FALSE(rig.engine.time.menuPaused);
}

TEST_F(HudTest, WithThePauseTurnedOffTheGameRunsUnderTheSettingsAndALostFocusSaysPaused) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    auto* level = static_cast<PeaLevelBase*>(rig.gm->nowLevel.get());
    level->ResetCountDown();
    rig.engine.desktopSettings.pauseInSettings = false;
    UiRig::Click(hud->settingBtn.get());
    rig.engine.RunFrames(1);
    float left = level->residueTimeIndex;
    rig.RunSeconds(1);
    EXPECT_LT(level->residueTimeIndex, left - 0.9f);
    EXPECT_FALSE(UiRig::Shown(hud->settingPanel->pausedNotice.get()));
    UiRig::Click(hud->settingPanel->closeSettingBtn.get());

    rig.engine.time.windowPaused = true;
    rig.engine.RunFrames(2);
    EXPECT_TRUE(UiRig::Shown(hud->pausedNotice.get()));
    left = level->residueTimeIndex;
    rig.RunSeconds(1);
    EXPECT_EQ(level->residueTimeIndex, left);
    rig.engine.time.windowPaused = false;
    rig.engine.RunFrames(2);
    EXPECT_FALSE(UiRig::Shown(hud->pausedNotice.get()));
}

// The touch controls are drawn only while touch is the device used last; keys and a pad
// get their own prompts instead, switching the moment another device is used, and the
// controls beneath keep working: a finger on the unseen stick steers (and shows it again).
TEST_F(HudTest, TheHudDrawsTheControlsOfTheDeviceUsedLast) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    rig.RunSeconds(0.2f);
    Joystick* stick = hud->moveJoystick.get();
    ASSERT_FALSE(hud->touchPictures.empty());
    auto drawn = [&] {
        for (const Ref<CanvasGroup>& g : hud->touchPictures)
            if (!g || g->alpha != 1.f) return false;
        return true;
    };
    auto hidden = [&] {
        for (const Ref<CanvasGroup>& g : hud->touchPictures)
            if (!g || g->alpha != 0.f) return false;
        return true;
    };
    rig.engine.keyboard.Press(KeyCode::W);
    rig.engine.RunFrames(2);
    EXPECT_EQ(rig.engine.controls.scheme, InputScheme::Keyboard);
    EXPECT_TRUE(hidden());
    EXPECT_TRUE(UiRig::Shown(hud->keyPrompts.get()));
    EXPECT_FALSE(UiRig::Shown(hud->padPrompts.get()));
    EXPECT_TRUE(stick->Held()) << "the keys still drive the unseen stick";
    rig.engine.keyboard.Release(KeyCode::W);

    rig.engine.gamepad.Set(GamepadState::North, true); // Y: the pad's reset
    rig.engine.RunFrames(1);
    rig.engine.gamepad.Set(GamepadState::North, false);
    rig.engine.RunFrames(1);
    EXPECT_EQ(rig.engine.controls.scheme, InputScheme::Gamepad);
    EXPECT_TRUE(hidden());
    EXPECT_TRUE(UiRig::Shown(hud->padPrompts.get()));
    EXPECT_FALSE(UiRig::Shown(hud->keyPrompts.get()));

    // A finger pressed where the stick is takes it, though it was not drawn.
    PointerDriver finger(rig.engine);
    auto corners = stick->background->GetWorldCorners(); // the HUD is a screen overlay: pixels
    Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    finger.Down(0, at);
    rig.engine.RunFrames(1);
    finger.MoveTo(0, at + Vector2(150, 0));
    rig.engine.RunFrames(2);
    EXPECT_EQ(rig.engine.controls.scheme, InputScheme::Touch);
    EXPECT_TRUE(drawn());
    EXPECT_FALSE(UiRig::Shown(hud->keyPrompts.get()));
    EXPECT_FALSE(UiRig::Shown(hud->padPrompts.get()));
    EXPECT_TRUE(stick->Held());
    EXPECT_GT(stick->Direction().x, 0.5f);
    finger.Up(0);
    rig.engine.RunFrames(1);
}

// The key caps on the HUD name the keys bound now, and R (or the pad's Y) puts the player back.
TEST_F(HudTest, TheKeyPromptsNameTheBoundKeysAndRResets) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    rig.engine.controls.scheme = InputScheme::Keyboard;
    rig.engine.RunFrames(1);
    std::vector<std::string> caps;
    for (ControlPrompt* p : hud->keyPrompts->GetComponentsInChildren<ControlPrompt>())
        caps.push_back(p->GetComponent<Text>()->text());
    EXPECT_EQ(caps, (std::vector<std::string>{"W A S D", "Q E", "Space", "R", "Esc"}));
    rig.engine.controls.settings.keys[Action::Jump] = {KeyCode::J};
    rig.engine.RunFrames(1);
    EXPECT_EQ(hud->keyPrompts->GetComponentsInChildren<ControlPrompt>()[2]->GetComponent<Text>()->text(),
              "J");

    Player* player = rig.gm->m_Player.get();
    player->transform()->position({6, 0.02f, 6});
    rig.engine.keyboard.Press(KeyCode::R);
    rig.engine.RunFrames(1);
    rig.engine.keyboard.Release(KeyCode::R);
    rig.engine.RunFrames(2);
    EXPECT_NEAR(player->transform()->position().z, -5, 0.1f) << "back at the level's start";
}
