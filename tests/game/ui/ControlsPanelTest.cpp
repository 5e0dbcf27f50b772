// The settings' page of controls: the device in use, and the keys rebound by pressing
// them, saved to the desktop settings file, with the shipped map a press away.
#include "game/ui/ControlsPanel.h"
#include "engine/core/DesktopSettings.h"
#include "game/ui/ControlPrompt.h"
#include "game/ui/UiRig.h"

#include <filesystem>

using namespace pea;
using namespace pea::test;

namespace {

struct ControlsPanelTest : ::testing::Test {
    UiRig rig;
    SettingPanel* settings = rig.hud->settingPanel.get();
    ControlsPanel* page = settings->controlsPanel.get();
    std::string path = (std::filesystem::temp_directory_path() /
                        ("pea-controls-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
                           .string();
    void SetUp() override {
        ASSERT_TRUE(page);
        rig.engine.desktopSettingsPath = path;
        rig.Level("PeaLevel2", "PeaMap2");
        rig.Play();
        UiRig::Click(rig.hud->settingBtn.get());
        rig.engine.RunFrames(1); // its buttons are wired when it first shows
        UiRig::Click(settings->controlsBtn.get());
        rig.engine.RunFrames(1);
    }
    void TearDown() override { std::filesystem::remove(path); }
    void Key(KeyCode k) {
        rig.engine.keyboard.Press(k);
        rig.engine.RunFrames(1);
        rig.engine.keyboard.Release(k);
        rig.engine.RunFrames(1);
    }
    Button* ButtonFor(const char* action) {
        for (const Ref<Button>& b : page->keyButtons)
            if (auto* p = b->GetComponentInChildren<ControlPrompt>(true); p && p->actions.front() == action)
                return b.get();
        return nullptr;
    }
    const KeyMap& keys() { return rig.engine.controls.settings.keys; }
};

} // namespace

TEST(Rebind, TheNewKeyLeadsItsActionAndLeavesEveryOtherGameAction) {
    struct Case {
        const char* what;
        Action action;
        KeyCode key;
        std::vector<KeyCode> own;
        Action other;
        std::vector<KeyCode> otherAfter;
    };
    const Case cases[] = {
        {"a free key", Action::Jump, KeyCode::J, {KeyCode::J}, Action::Back, {KeyCode::Escape}},
        {"the second key stays",
         Action::MoveUp,
         KeyCode::I,
         {KeyCode::I, KeyCode::UpArrow},
         Action::MoveDown,
         {KeyCode::S, KeyCode::DownArrow}},
        {"taken from another action", Action::Jump, KeyCode::Q, {KeyCode::Q}, Action::LookLeft, {}},
        {"Enter stays the menus'",
         Action::Jump,
         KeyCode::Return,
         {KeyCode::Return},
         Action::Submit,
         {KeyCode::Return}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyMap keys;
        ControlsPanel::Rebind(keys, c.action, c.key);
        EXPECT_EQ(keys[c.action], c.own);
        EXPECT_EQ(keys[c.other], c.otherAfter);
    }
}

TEST_F(ControlsPanelTest, PressingAKeyButtonThenAKeyRebindsItSavesItAndThePlayerJumpsWithIt) {
    rig.engine.controls.scheme = InputScheme::Keyboard;
    rig.engine.RunFrames(1);
    ASSERT_TRUE(UiRig::Shown(page->keyboardPage.get()));
    Button* jump = ButtonFor("jump");
    ASSERT_TRUE(jump);
    UiRig::Click(jump);
    rig.engine.RunFrames(1);
    EXPECT_TRUE(UiRig::Shown(page->listeningNotice.get()));
    Key(KeyCode::J);
    EXPECT_EQ(keys()[Action::Jump], std::vector<KeyCode>{KeyCode::J});
    EXPECT_FALSE(UiRig::Shown(page->listeningNotice.get()));
    EXPECT_EQ(jump->GetComponentInChildren<Text>()->text(), "J");
    EXPECT_EQ(DesktopSettings::Load(path).controls.keys[Action::Jump], std::vector<KeyCode>{KeyCode::J});
    EXPECT_TRUE(UiRig::Shown(settings)) << "the new key closed nothing";

    // Esc while a button waits cancels the wait and keeps the key; Esc again closes the page.
    UiRig::Click(ButtonFor("reset"));
    rig.engine.RunFrames(1);
    Key(KeyCode::Escape);
    EXPECT_EQ(keys()[Action::Reset], std::vector<KeyCode>{KeyCode::R});
    EXPECT_TRUE(UiRig::Shown(page));
    Key(KeyCode::Escape);
    EXPECT_FALSE(UiRig::Shown(page));
    EXPECT_TRUE(UiRig::Shown(settings));
    Key(KeyCode::Escape);
    EXPECT_FALSE(UiRig::Shown(settings));

    // In play J jumps and Space no longer does.
    Player* player = rig.gm->m_Player.get();
    rig.RunSeconds(0.5f);
    ASSERT_TRUE(player->isOnGround());
    Key(KeyCode::Space);
    rig.RunSeconds(0.3f);
    EXPECT_LT(player->transform()->position().y, 0.2f);
    Key(KeyCode::J);
    rig.RunSeconds(0.3f);
    EXPECT_GT(player->transform()->position().y, 0.3f);
}

TEST_F(ControlsPanelTest, RestoreDefaultsBringsBackTheShippedMapAndSavesIt) {
    rig.engine.controls.settings.keys[Action::Jump] = {KeyCode::J};
    rig.engine.controls.settings.keys[Action::MoveUp] = {KeyCode::I};
    UiRig::Click(page->restoreBtn.get());
    EXPECT_EQ(keys(), KeyMap());
    EXPECT_EQ(DesktopSettings::Load(path).controls.keys, KeyMap());
}

TEST_F(ControlsPanelTest, ThePageShowsTheDeviceInUseAndThePauseSwitchIsSaved) {
    struct Case {
        InputScheme scheme;
        GameObject* shown;
    };
    for (Case c :
         {Case{InputScheme::Touch, page->touchPage.get()}, Case{InputScheme::Gamepad, page->padPage.get()},
          Case{InputScheme::Keyboard, page->keyboardPage.get()}}) {
        rig.engine.controls.scheme = c.scheme;
        rig.engine.RunFrames(1);
        for (GameObject* p : {page->touchPage.get(), page->padPage.get(), page->keyboardPage.get()})
            EXPECT_EQ(UiRig::Shown(p), p == c.shown) << SchemeName(c.scheme) << ": " << p->name();
    }
    EXPECT_TRUE(rig.engine.desktopSettings.pauseInSettings);
    UiRig::Click(page->pauseSwitchBtn.get());
    EXPECT_FALSE(rig.engine.desktopSettings.pauseInSettings);
    EXPECT_FALSE(DesktopSettings::Load(path).pauseInSettings);
    EXPECT_EQ(page->pauseSwitchText->text(), "关");
}
