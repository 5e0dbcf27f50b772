#include "engine/host/HostSystem.h"
#include "engine/host/ScriptedHost.h"
#include "engine/render/Sprite.h"
#include "game/levels/PeaLevelBase.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/UiRig.h"

using namespace pea;
using namespace pea::test;

namespace {

struct DialogTest : ::testing::Test {
    UiRig rig;
    ControllerPanel* hud = rig.hud;
    // Without a HUD both shortcuts become null instead of being read through a null pointer. They
    // depend on rig and hud, so the declaration order matters.
    GameHintPanel* hint = hud ? hud->hintPanel.get() : nullptr;
    DeathHintPanel* death = hud ? hud->deathHintPanel.get() : nullptr;
};

} // namespace

TEST_F(DialogTest, AHintShowsOncePerLevelRunAndAgainAfterTheLevelRestarts) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    // The hint pictures come from a fixture folder for this test.
    Resources::SetRoot(std::string(PEA_TEST_DATA) + "/game/ui/Resources");
    // The stick is marked as held so that the hint can be seen to let go of it.
    hud->moveJoystick->touched = true;
    // Discards the codes reported while the level started; the next read then holds only the
    // hint's own.
    rig.Codes();

    hud->TryToOpenHintPanel(HintType::挖矿提示);
    EXPECT_TRUE(UiRig::Shown(hint));
    EXPECT_EQ(hint->hintText->text(), "触碰挖掉岩石，寻找糖豆宝藏");
    EXPECT_EQ(hint->hintImg->sprite, Resources::Load<Sprite>("HintSprite/挖矿提示"));
    // Needed beside the comparison above, which two null sprites would also satisfy.
    EXPECT_TRUE(hint->hintImg->sprite);
    EXPECT_TRUE(UiRig::Shown(hint->confrimBtn.get()));
    EXPECT_FALSE(UiRig::Shown(hint->finalConfrim.get()));
    EXPECT_EQ(rig.Codes(), std::vector<int>{5});
    EXPECT_FALSE(hud->moveJoystick->touched);
    EXPECT_EQ(Time::timeScale(), 1.f); // hints do not pause

    UiRig::Click(hint->confrimBtn.get());
    EXPECT_FALSE(UiRig::Shown(hint));

    // The second time in the same run: nothing opens, nothing is reported, the stick is left alone.
    hud->moveJoystick->touched = true;
    hud->TryToOpenHintPanel(HintType::挖矿提示);
    EXPECT_FALSE(UiRig::Shown(hint));
    EXPECT_TRUE(rig.Codes().empty());
    EXPECT_TRUE(hud->moveJoystick->touched);

    hint->InitHintMark(); // a new level run
    hud->TryToOpenHintPanel(HintType::挖矿提示);
    EXPECT_TRUE(UiRig::Shown(hint));

    // A hint whose picture is missing shows the dialog's own picture, not the last hint's.
    hint->ClosePanel();
    // The fixture folder has no picture for this hint, so the load is logged by its path.
    hud->TryToOpenHintPanel(HintType::独木桥提示);
    EXPECT_TRUE(rig.log.Contains("HintSprite/独木桥提示"));
    EXPECT_TRUE(hint->hintImg->sprite);
    EXPECT_NE(hint->hintImg->sprite, Resources::Load<Sprite>("HintSprite/挖矿提示"));
}

TEST_F(DialogTest, EveryHintHasItsTextAndTheClearHintOnlyLeadsToTheRewardArea) {
    // The whole table is compared at once, so a missing, added or reworded entry fails. The four
    // unlock hints share one text.
    const std::map<HintType, std::string> texts = {{HintType::开始引导, "搜集糖豆！在倒计时结束前完成目标！"},
                                                   {HintType::解锁水立方, "新的传送门解锁了！"},
                                                   {HintType::解锁挖矿, "新的传送门解锁了！"},
                                                   {HintType::解锁硬核闯关, "新的传送门解锁了！"},
                                                   {HintType::解锁隐藏地图, "新的传送门解锁了！"},
                                                   {HintType::独木桥提示, "通过各种障碍到达终点"},
                                                   {HintType::水立方提示, "跳下！但请不要触碰到红色激光"},
                                                   {HintType::挖矿提示, "触碰挖掉岩石，寻找糖豆宝藏"},
                                                   {HintType::硬核闯关提示, "通过各种障碍到达终点"},
                                                   {HintType::隐藏地图提示, "通过各种障碍到达终点"},
                                                   {HintType::通关提示, "挑战成功，奖赏之地开放"}};
    // In a race level the reward button just closes the dialog.
    rig.Level("RaceLevel", "RaceMap");
    rig.Play(); // the HUD's first activation fills the dialog's tables
    EXPECT_EQ(hint->hintTextDic, texts);
    EXPECT_EQ(hint->hintMarkDic.size(), 11u);
    hud->TryToOpenHintPanel(HintType::通关提示);
    // The clear hint swaps the buttons: finalConfrim replaces confrimBtn, the reverse of the
    // ordinary hint in the test above.
    EXPECT_FALSE(UiRig::Shown(hint->confrimBtn.get()));
    EXPECT_TRUE(UiRig::Shown(hint->finalConfrim.get()));
    Vector3 before = rig.gm->m_Player->transform()->position();
    UiRig::Click(hint->finalConfrim.get());
    EXPECT_FALSE(UiRig::Shown(hint));
    EXPECT_EQ(rig.gm->m_Player->transform()->position(), before);

    // A second Init would fill the maps twice: it is refused with a message.
    hint->Init();
    EXPECT_TRUE(rig.log.Contains("Init called twice"));
    EXPECT_EQ(hint->hintMarkDic.size(), 11u);
}

TEST_F(DialogTest, TheClearHintTakesThePlayerToTheRewardArea) {
    rig.Level("PeaLevel2", "PeaMap2");
    auto marker = rig.Course(R"({"id": 1, "name": "RewardPoint", "position": [8, 0.02, 8]})");
    rig.Play();
    auto* level = static_cast<PeaLevelBase*>(rig.gm->nowLevel.get());
    // The reward point is set by hand to the marker, so the expected landing place is the marker's
    // x and z of 8.
    level->rewardMapTPPoint = marker.front()->transform();
    hud->TryToOpenHintPanel(HintType::通关提示);
    // One frame between opening and clicking, because the button gets its handler when the dialog
    // first shows.
    rig.engine.RunFrames(1);
    UiRig::Click(hint->finalConfrim.get());
    rig.engine.RunFrames(2);
    Vector3 p = rig.gm->m_Player->transform()->position();
    EXPECT_NEAR(p.x, 8, 0.1f);
    EXPECT_NEAR(p.z, 8, 0.1f);
    EXPECT_FALSE(UiRig::Shown(hint));
}

TEST_F(DialogTest, TheDeathDialogFreezesTheGameAndEveryWayOutRestoresTime) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    auto* level = static_cast<PeaLevelBase*>(rig.gm->nowLevel.get());
    // Gives the level a running countdown; otherwise the freeze checked below would prove nothing.
    level->ResetCountDown();
    rig.RunSeconds(1);
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player && death);

    // One way of leaving the dialog: the reason it opened and the button that is pressed. A lost
    // chase has no video row because its video button is hidden.
    struct Way {
        const char* name;
        DeathHintOpenType type;
        bool video; // press the video button (test mode pays at once), else the cancel button
    };
    for (const Way& w : {Way{"cancel after a death", DeathHintOpenType::角色死亡, false},
                         Way{"video after a death", DeathHintOpenType::角色死亡, true},
                         Way{"cancel after a lost chase", DeathHintOpenType::关卡失败, false}}) {
        SCOPED_TRACE(w.name);
        // Clears what the previous row left behind: the video row grants 15, while the lost chase
        // after it expects 0. The player is also moved to z = 5, well away from the start, so a
        // return to z = -5 is a visible move.
        player->infiJumpTime = 0;
        player->transform()->position({5, 0.02f, 5});
        rig.Codes();
        death->OpenDeathHintPanel(w.type);
        EXPECT_EQ(rig.Codes(), std::vector<int>{5});
        rig.engine.RunFrames(1); // buttons are wired when the dialog first shows
        EXPECT_EQ(Time::timeScale(), 0.f);
        std::string shown = hud->countDownText->text();
        float left = level->residueTimeIndex;
        // Five seconds of frames would change both the clock's text and the remaining time if
        // anything still counted, so an exact comparison is enough.
        rig.RunSeconds(5);
        EXPECT_EQ(hud->countDownText->text(), shown);
        EXPECT_EQ(level->residueTimeIndex, left);

        // The reason decides the layout: a lost chase hides the video button, labels the other one
        // as an OK button and asks a different question.
        bool lost = w.type == DeathHintOpenType::关卡失败;
        EXPECT_EQ(UiRig::Shown(death->confirmBtn.get()), !lost);
        EXPECT_EQ(death->cancelText->text(), lost ? "确定" : "取消");
        EXPECT_EQ(death->hintText->text(),
                  lost ? "追上豆豆挑战失败！\n点击重新挑战？" : "挑战失败！\n是否重新挑战并激活无限跳跃？");

        UiRig::Click(w.video ? death->confirmBtn.get() : death->cancelBtn.get());
        EXPECT_EQ(Time::timeScale(), 1.f);
        EXPECT_FALSE(UiRig::Shown(death));
        // Read straight after the click, before any frame can use up some of the granted 15.
        EXPECT_FLOAT_EQ(player->infiJumpTime, w.video ? 15.f : 0.f);
        rig.RunSeconds(1);
        EXPECT_LT(level->residueTimeIndex, left); // the countdown runs again
        if (!w.video && !lost) {
            // Cancelling a death outside the hub puts the player back at the level's start.
            EXPECT_NEAR(player->transform()->position().z, -5, 0.1f);
        }
    }
}

TEST_F(DialogTest, ADeathBeforeTheHudIsOpenRevivesThePlayerInsteadOfFreezingTheGame) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.pm->OpenPanel(PanelType::LoadingPanel); // the level is awake behind the loading screen
    rig.engine.RunFrames(1);
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player && death);
    player->transform()->position({5, 0.02f, 5});
    player->Die();
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_NE(player->nowState, PlayerState::Die);
    EXPECT_NEAR(player->transform()->position().z, -5, 0.1f); // the cancel button's revive: the start
    EXPECT_FALSE(death->gameObject()->activeSelf());

    rig.Play(); // the HUD opens over a game that runs
    EXPECT_TRUE(UiRig::Shown(hud));
    EXPECT_FALSE(UiRig::Shown(death));
    player->Die(); // with the HUD up, a death asks the player
    EXPECT_TRUE(UiRig::Shown(death));
    EXPECT_EQ(Time::timeScale(), 0.f);
    death->CancelClick();
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(DialogTest, AKeyLetGoWhileTheDeathDialogIsOpenNoLongerSteersWhenTheGameResumes) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    Player* player = rig.gm->m_Player.get();
    ASSERT_TRUE(player && death);
    Keyboard& keys = rig.engine.keyboard;
    const float start = player->transform()->position().z;
    keys.Press(KeyCode::W);
    rig.RunSeconds(0.5f);
    ASSERT_GT(player->transform()->position().z, start + 0.5f); // walking
    player->Die();
    keys.Release(KeyCode::W); // let go while the game stands still
    rig.RunSeconds(0.5f);
    death->CancelClick();
    // The stick holds what the keys hold now, not what they held when the game stopped.
    EXPECT_EQ(hud->moveJoystick->Direction(), Vector2(0));
    EXPECT_FALSE(hud->moveJoystick->Held());
    const Vector3 revived = player->transform()->position();
    ASSERT_NEAR(revived.z, -5, 0.1f);
    for (int frame = 1; frame <= 5; ++frame) {
        rig.engine.RunFrames(1);
        EXPECT_NE(player->nowState, PlayerState::Move) << "frame " << frame;
        EXPECT_NEAR(player->transform()->position().z, revived.z, 1e-3f) << "frame " << frame;
    }

    // A key still held across the dialog goes on steering at once.
    keys.Press(KeyCode::W);
    rig.RunSeconds(0.2f);
    player->Die();
    rig.RunSeconds(0.2f);
    death->CancelClick();
    EXPECT_EQ(hud->moveJoystick->Direction(), Vector2(0, 1));
    keys.Release(KeyCode::W);
}

TEST_F(DialogTest, AVideoThatNeverPaysKeepsTheDialogOpenUntilCancelled) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    // In test mode the video pays at once, so it is switched off to send the request to the host
    // attached below.
    rig.host->isTest = false;
    HostSystem::Get().Attach(std::make_shared<ScriptedHost>()); // a host that never reports success
    death->OpenDeathHintPanel(DeathHintOpenType::角色死亡);
    rig.engine.RunFrames(1);
    UiRig::Click(death->confirmBtn.get());
    // The click must end in a request to the host; with no success reported back, the dialog has
    // no ground to close and time stays stopped.
    EXPECT_EQ(dynamic_cast<ScriptedHost*>(HostSystem::Get().host())->Methods().back(), "openVideo");
    rig.RunSeconds(1);
    EXPECT_TRUE(UiRig::Shown(death));
    EXPECT_EQ(Time::timeScale(), 0.f);
    UiRig::Click(death->cancelBtn.get());
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(UiRig::Shown(death));

    // The video button of a lost chase does nothing at all.
    rig.host->isTest = true;
    death->OpenDeathHintPanel(DeathHintOpenType::关卡失败);
    // Called directly because the button is hidden for a lost chase. Test mode is on again, so a
    // request would pay at once, and the unchanged jump time shows that none was made.
    death->ConfirmClick();
    EXPECT_TRUE(UiRig::Shown(death));
    EXPECT_EQ(rig.gm->m_Player->infiJumpTime, 0.f);
    // Leaves the dialog so that the test does not end with time stopped.
    death->CancelClick();
}

TEST_F(DialogTest, TheLockedMapHintReportsEachTimeAndClosesFromItsButton) {
    rig.Level("PeaLevel", "PeaMap");
    rig.Play();
    rig.Codes();
    hud->OpenLockHintPanel();
    // Unlike the hints, this dialog keeps no mark: a second call reports again even while it is
    // open, which gives the codes 5 and 5.
    hud->OpenLockHintPanel();
    EXPECT_EQ(rig.Codes(), (std::vector<int>{5, 5}));
    EXPECT_TRUE(UiRig::Shown(hud->LockHintPanel.get()));
    // The path must match the hierarchy in the scene data. The result is used unchecked, so
    // renaming Card or CloseButton there breaks the test at this line.
    auto* close = hud->LockHintPanel->transform()->Find("Card/CloseButton")->GetComponent<Button>();
    close->onClick.Invoke(); // bound in the scene data to the HUD's CloseLockHintPanel
    EXPECT_FALSE(UiRig::Shown(hud->LockHintPanel.get()));
}

TEST_F(DialogTest, TheStartHintShowsAtEachLevelStartAndOnlyOnceInARun) {
    rig.Level("PeaLevel2", "PeaMap2");
    // The test only opens the HUD and lets half a second pass; the level itself has to bring up
    // the start hint in that time.
    rig.pm->OpenPanel(PanelType::ControllerPanel);
    rig.RunSeconds(0.5f);
    EXPECT_TRUE(UiRig::Shown(hint));
    EXPECT_EQ(hint->hintText->text(), "搜集糖豆！在倒计时结束前完成目标！");
    hint->ClosePanel();
    hud->TryToOpenHintPanel(HintType::开始引导);
    EXPECT_FALSE(UiRig::Shown(hint));

    // The level goes and comes back (a retry): its start clears the marks and shows the hint again.
    for (GameObject* root : rig.courses.back().roots) Destroy(root);
    // Gives the destruction time to take effect, after which nowLevel reads as empty.
    rig.engine.RunFrames(2);
    EXPECT_FALSE(rig.gm->nowLevel);
    rig.Level("PeaLevel2", "PeaMap2");
    rig.RunSeconds(0.5f);
    EXPECT_TRUE(UiRig::Shown(hint));
    EXPECT_EQ(hint->hintText->text(), "搜集糖豆！在倒计时结束前完成目标！");
}

// Esc and the pad's B leave every dialog the way its own button would, in a
// level and in the menus, and never open the settings on the way out.
TEST_F(DialogTest, EscAndBBackOutOfEveryDialog) {
    // Opening and looking up are stored as functions, so one loop can treat dialogs of different
    // classes alike and fetch the object at the moment it is checked.
    struct Dialog {
        const char* name;
        std::function<void()> open;
        std::function<GameObject*()> shown;
    };
    MainMenuPanel* menu = rig.pm->mainMenuPanel.get();
    // The cast is unchecked and relies on the panel stored under this key being a NewMenuPanel.
    auto* start = static_cast<NewMenuPanel*>(rig.pm->panelDic[PanelType::NewMenuPanel].get());
    auto hudDialogs = std::vector<Dialog>{
        {"settings", [&] { UiRig::Click(hud->settingBtn.get()); },
         [&] { return hud->settingPanel->gameObject(); }},
        {"hint", [&] { hud->TryToOpenHintPanel(HintType::挖矿提示); }, [&] { return hint->gameObject(); }},
        {"last hint", [&] { hud->TryToOpenHintPanel(HintType::通关提示); },
         [&] { return hint->gameObject(); }},
        {"locked door", [&] { hud->OpenLockHintPanel(); }, [&] { return hud->LockHintPanel.get(); }},
        {"death", [&] { death->OpenDeathHintPanel(DeathHintOpenType::角色死亡); },
         [&] { return death->gameObject(); }},
    };
    // One frame sees the input held and the next sees it released, so every call counts as a new
    // press. Both inputs are released whichever was used, which leaves nothing held for the next
    // dialog.
    auto press = [&](bool pad) {
        if (pad) rig.engine.gamepad.Set(GamepadState::East, true);
        else rig.engine.keyboard.Press(KeyCode::Escape);
        rig.engine.RunFrames(1);
        rig.engine.gamepad.Set(GamepadState::East, false);
        rig.engine.keyboard.Release(KeyCode::Escape);
        rig.engine.RunFrames(1);
    };
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    for (bool pad : {false, true})
        for (const Dialog& d : hudDialogs) {
            SCOPED_TRACE(std::string(d.name) + (pad ? " with B" : " with Esc"));
            // Each hint is opened twice, once for Esc and once for B. Without clearing the marks
            // the second round would find them already shown and open nothing.
            hint->InitHintMark();
            d.open();
            rig.engine.RunFrames(1); // buttons are wired when a dialog first shows
            // Stops the test if the dialog did not open, since the check for closed would then
            // pass without the key having done anything.
            ASSERT_TRUE(d.shown()->activeSelf());
            press(pad);
            EXPECT_FALSE(d.shown()->activeSelf());
            EXPECT_FALSE(hud->DialogOpen()); // backing out opened nothing else
            // Matters above all for the death entry, which stops time when it opens: backing out
            // must restore it just as the cancel button does.
            EXPECT_EQ(Time::timeScale(), 1.f);
        }

    // The menus: the settings dialog (Start opens it too) and the start screen's tap bar.
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    rig.engine.RunFrames(1);
    for (bool pad : {false, true}) {
        rig.engine.gamepad.Set(GamepadState::Start, true);
        rig.engine.RunFrames(1);
        rig.engine.gamepad.Set(GamepadState::Start, false);
        rig.engine.RunFrames(1);
        ASSERT_TRUE(UiRig::Shown(menu->settingPanel.get()));
        press(pad);
        EXPECT_FALSE(UiRig::Shown(menu->settingPanel.get()));
        // Backing out closes only the settings; the main menu beneath them must remain the open
        // panel.
        EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::MainMenuPanel);
    }
    rig.pm->OpenPanel(PanelType::NewMenuPanel);
    rig.engine.RunFrames(1);
    start->reward->OpenPanel();
    press(false);
    EXPECT_FALSE(UiRig::Shown(start->reward.get()));
}

TEST_F(DialogTest, InEnglishTheTextsTheGameWritesComeFromTheLanguageTable) {
    rig.Level("PeaLevel2", "PeaMap2");
    rig.Play();
    LocalizationManager::GetInstance().setLang(LocalizationManager::english);
    auto* level = static_cast<PeaLevelBase*>(rig.gm->nowLevel.get());
    level->ResetCountDown();
    rig.RunSeconds(1);
    // rfind with position 0 tests for a prefix. Only the label is compared because the digits
    // after it depend on the time left.
    EXPECT_EQ(hud->countDownText->text().rfind("Time  ", 0), 0u) << hud->countDownText->text();

    hud->TryToOpenHintPanel(HintType::挖矿提示);
    EXPECT_EQ(hint->hintText->text(), "Touch the rocks to dig out hidden beans");
    // Translation happens when the text is shown; the table itself keeps the Chinese original,
    // which is what lets the language be switched back later.
    EXPECT_EQ(hint->hintTextDic[HintType::挖矿提示],
              "触碰挖掉岩石，寻找糖豆宝藏"); // the game's own text stays
    hint->ClosePanel();

    death->OpenDeathHintPanel(DeathHintOpenType::角色死亡);
    EXPECT_EQ(death->hintText->text(), "Out of the game!\nTry again with Infinite Jump?");
    EXPECT_EQ(death->cancelText->text(), "Cancel");
    death->CloseDeathHintPanel();
    death->OpenDeathHintPanel(DeathHintOpenType::关卡失败);
    EXPECT_EQ(death->hintText->text(), "The bean got away!\nTry the chase again?");
    EXPECT_EQ(death->cancelText->text(), "OK");
    death->CloseDeathHintPanel();

    SettingPanel* settings = hud->settingPanel.get();
    ASSERT_TRUE(settings);
    // The two labels are given opposite states, so a mix-up between voice and sound would show.
    settings->UpdateVoiceBtn(true);
    settings->UpdateSoundBtn(false);
    EXPECT_EQ(settings->voiceSwtichText->text(), "On");
    EXPECT_EQ(settings->soundSwtichText->text(), "Off");

    // Back in Chinese every one is the game's own text again.
    LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
    // The label is written by this call, so it is repeated after the language has changed.
    settings->UpdateVoiceBtn(true);
    EXPECT_EQ(settings->voiceSwtichText->text(), "开");
    // A different hint from the one above: 挖矿提示 is already marked as shown in this run and would
    // not open again.
    hud->TryToOpenHintPanel(HintType::水立方提示);
    EXPECT_EQ(hint->hintText->text(), "跳下！但请不要触碰到红色激光");
}
