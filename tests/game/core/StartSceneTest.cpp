// The shipped start of the game: "health" passes to the start scene, which opens
// the start screen; its start button leads to the main menu; from there into PeaMap2 and back.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostSystem.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/host/Constant.h"
#include "game/levels/PeaLevel2.h"
#include "game/player/Player.h"
#include "game/props/ActionProp.h"
#include "game/props/Pea.h"
#include "game/ui/PanelManager.h"
#include "game/ui/Panels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace pea;

namespace {

/// One launch of the game on the shipped scenes, the way the program starts it.
struct Launch {
    Engine engine;
    LogCapture log;
    explicit Launch(const std::string& prefsPath = "") : engine(Config(prefsPath)) {
        HostSystem::Get().Attach(std::make_shared<DesktopHost>());
        EXPECT_TRUE(SceneManager::LoadScene("health"));
    }
    static EngineConfig Config(const std::string& prefsPath) {
        EngineConfig c;
        c.prefsPath = prefsPath;
        return c;
    }
    PanelManager* pm() const { return PanelManager::instance.get(); }
    bool Open(PanelType t) const { return pm() && pm()->nowOpenPanel == t; }
    /// Runs frames until `done` holds; the number of frames it took, or -1 after `limit`.
    template <class F> int RunUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            engine.RunFrames(1);
        }
        return done() ? limit : -1;
    }
    NewMenuPanel* StartScreen() const {
        return pm() ? dynamic_cast<NewMenuPanel*>(pm()->panelDic[PanelType::NewMenuPanel].get()) : nullptr;
    }
    /// Through the start screen by its button, as the player goes; the frames it took, or -1.
    int ToMainMenu() {
        int shown = RunUntil([this] { return Open(PanelType::NewMenuPanel); }, 300);
        if (shown < 0 || !StartScreen() || !StartScreen()->startBtn) return -1;
        engine.RunFrames(1); // the start screen wires its button when it first runs
        StartScreen()->startBtn->onClick.Invoke();
        int menu = RunUntil([this] { return Open(PanelType::MainMenuPanel); }, 10);
        return menu < 0 ? -1 : shown + 1 + menu;
    }
};

std::string Errors(const LogCapture& log) {
    std::string out;
    for (auto& e : log.errors()) out += e + "\n";
    return out;
}

} // namespace

TEST(StartSceneTest, TheGameStartsThroughTheNoticeAndTheStartScreenToTheMainMenuWithEveryLongLivedObject) {
    Launch game;
    ASSERT_TRUE(game.RunUntil([&] { return game.Open(PanelType::NewMenuPanel); }, 60) >= 0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    int frames = game.ToMainMenu();
    EXPECT_GE(frames, 0) << "the main menu did not open within 300 frames";
    EXPECT_EQ(game.log.ErrorCount(), 0) << Errors(game.log);

    ASSERT_TRUE(GameManager::instance && AudioManager::instance && Constant::instance);
    EXPECT_EQ(game.pm()->panelDic.size(), 6u); // every kind of panel is registered
    for (auto* panel :
         {(PanelBase*)game.pm()->mainMenuPanel.get(), (PanelBase*)game.pm()->controllerPanel.get(),
          (PanelBase*)game.pm()->loadingPanel.get(), (PanelBase*)game.pm()->gameOverPanel.get(),
          (PanelBase*)game.pm()->gameClearPanel.get()})
        EXPECT_TRUE(panel);
    AudioManager* am = AudioManager::instance.get();
    for (auto& [type, clip] : am->SE_Dic) EXPECT_TRUE(clip) << "no clip for effect " << EnumName(type);
    for (auto& [type, clip] : am->BGM_Dic) EXPECT_TRUE(clip) << "no clip for music " << EnumName(type);
    EXPECT_FALSE(am->soundSourceList.empty());
    EXPECT_TRUE(FindObjectOfType<MusicManager>());
    const auto& lights = GameManager::instance->menuLights;
    ASSERT_FALSE(lights.empty());
    for (auto& l : lights) EXPECT_TRUE(l && l->gameObject()->activeInHierarchy());
    // The menu plays its music on its own source.
    ASSERT_TRUE(game.pm()->mainMenuPanel->thisSource);
    EXPECT_TRUE(game.pm()->mainMenuPanel->thisSource->isPlaying());
}

TEST(StartSceneTest, TheStartScreenStaysUntilItsStartButtonIsPressed) {
    Launch game;
    ASSERT_GE(game.RunUntil([&] { return game.Open(PanelType::NewMenuPanel); }, 300), 0);
    game.engine.RunFrames(600); // ten seconds: nothing moves on by itself
    EXPECT_TRUE(game.Open(PanelType::NewMenuPanel));
    ASSERT_TRUE(game.StartScreen() && game.StartScreen()->startBtn);
    game.StartScreen()->startBtn->onClick.Invoke();
    EXPECT_TRUE(game.Open(PanelType::MainMenuPanel));
    // Back on the start screen from the menu, it waits again.
    game.engine.RunFrames(1);
    game.pm()->mainMenuPanel->returnBtn->onClick.Invoke();
    game.engine.RunFrames(600);
    EXPECT_TRUE(game.Open(PanelType::NewMenuPanel));
    EXPECT_EQ(game.log.ErrorCount(), 0) << Errors(game.log);
}

TEST(StartSceneTest, TheStartScreensSpeakerMutesTheWholeGameAndTheChoiceSurvivesARestart) {
    std::string prefs = (std::filesystem::temp_directory_path() / "pea-start-scene-mute.prefs").string();
    std::filesystem::remove(prefs);

    for (bool audible : {true, false}) {
        SCOPED_TRACE(audible ? "a first start: audible" : "restarted after muting");
        Launch game(prefs);
        ASSERT_GE(game.RunUntil([&] { return game.Open(PanelType::NewMenuPanel); }, 300), 0);
        game.engine.RunFrames(1);
        ASSERT_TRUE(game.StartScreen());
        Transform* on = game.StartScreen()->transform()->Find("SoundOnButton");
        Transform* off = game.StartScreen()->transform()->Find("SoundOffButton");
        ASSERT_TRUE(on && off);
        // The speaker while the game is audible, the struck-through one while it is muted.
        EXPECT_EQ(on->gameObject()->activeSelf(), audible);
        EXPECT_EQ(off->gameObject()->activeSelf(), !audible);
        EXPECT_EQ(AudioListener::volume(), audible ? 1.f : 0.f);
        Button* press = (audible ? on : off)->gameObject()->GetComponent<Button>();
        ASSERT_TRUE(press);
        press->onClick.Invoke();
        game.engine.RunFrames(1);
        EXPECT_EQ(PlayerPrefs::GetInt("music", -1), audible ? 0 : 1);
        EXPECT_EQ(AudioListener::volume(), audible ? 0.f : 1.f);
        EXPECT_EQ(on->gameObject()->activeSelf(), !audible);
        EXPECT_EQ(off->gameObject()->activeSelf(), audible);
        EXPECT_EQ(game.log.ErrorCount(), 0) << Errors(game.log);
    }
    std::filesystem::remove(prefs);
}

TEST(StartSceneTest, BothSwitchesSurviveARestartAndTheSoundSourcesFollowTheStoredSwitch) {
    std::string prefs = (std::filesystem::temp_directory_path() / "pea-start-scene-test.prefs").string();
    std::filesystem::remove(prefs);
    // Sound off, music on; then the other way round. The audio manager starts before the
    // game manager in the file, so only the start order gives it the stored switch.
    for (bool sound : {false, true}) {
        {
            Launch first(prefs);
            ASSERT_GE(first.ToMainMenu(), 0);
            GameManager::instance->soundSwtich(sound);
            GameManager::instance->voiceSwtich(!sound);
        }
        Launch again(prefs);
        ASSERT_GE(again.ToMainMenu(), 0);
        EXPECT_EQ(GameManager::instance->soundSwtich(), sound);
        EXPECT_EQ(GameManager::instance->voiceSwtich(), !sound);
        for (auto& s : AudioManager::instance->soundSourceList) {
            ASSERT_TRUE(s);
            EXPECT_EQ(s->enabled(), sound) << "sound " << sound;
        }
        EXPECT_EQ(again.log.ErrorCount(), 0) << Errors(again.log);
    }
    std::filesystem::remove(prefs);
}

TEST(StartSceneTest, FromTheMenuIntoPeaMap2ToItsBeansAndBackOutThroughTheFailurePanel) {
    Launch game;
    ASSERT_GE(game.ToMainMenu(), 0);
    game.engine.RunFrames(1); // the menu wires its buttons when it first runs
    Button* play = game.pm()->mainMenuPanel->startPea2Btn.get();
    ASSERT_TRUE(play);
    play->onClick.Invoke();
    EXPECT_TRUE(game.Open(PanelType::LoadingPanel));
    ASSERT_GE(game.RunUntil([&] { return game.Open(PanelType::ControllerPanel); }, 600), 0);
    GameManager* gm = GameManager::instance.get();
    EXPECT_EQ(gm->nowMapSceneName, SceneName::PeaMap2);
    ASSERT_TRUE(gm->nowLevel);
    PeaLevel2* level = gm->nowLevel->FindPeaLevel2();
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->animPea);
    for (auto& l : gm->menuLights)
        EXPECT_FALSE(l->gameObject()->activeInHierarchy()); // the backdrop gives way to the level
    ASSERT_GE(game.RunUntil([&] { return gm->m_Player && level->peaBaseInitComplete; }, 120), 0);
    if (auto* hint = game.pm()->controllerPanel->hintPanel.get()) hint->ClosePanel();
    EXPECT_FALSE(level->rewardDoor->activeSelf());
    EXPECT_FALSE(level->rewardMap->activeSelf());

    // Every kind of bean is in the course, and the full score needs most of the plain ones.
    std::set<std::string> kinds;
    int worth = 0;
    for (ActionProp* p : FindObjectsOfType<ActionProp>(true)) {
        auto* pea = dynamic_cast<Pea*>(p);
        kinds.insert(p->thisType == PropType::Pea && pea ? EnumName(pea->thisPeaType)
                                                         : EnumName(p->thisType));
        if (pea && p->gameObject()->activeInHierarchy() &&
            (pea->thisPeaType == PeaType::Single || pea->thisPeaType == PeaType::Double))
            worth += pea->scoreNum;
    }
    for (const char* kind : {"Single", "Double", "Random", "Max", "RevivePea", "InfinityJumpPea", "SplitPea"})
        EXPECT_TRUE(kinds.count(kind)) << "no " << kind << " bean in the level";
    EXPECT_GT(level->fullScoreNum(), worth / 2);
    EXPECT_LT(level->fullScoreNum(), worth);

    // The player walks into the plaza's first bean.
    Player* player = gm->m_Player.get();
    Pea* first = nullptr;
    for (Pea* p : FindObjectsOfType<Pea>())
        if (p->gameObject()->name() == "Plaza bean 1") first = p;
    ASSERT_TRUE(first);
    player->transform()->position(first->transform()->position());
    game.engine.RunFrames(10);
    EXPECT_EQ(level->levelScore(), 1);

    // Time runs out: the failure panel, the level unloaded, and back to the menu.
    level->residueTimeIndex = 0.5f;
    ASSERT_GE(game.RunUntil([&] { return game.Open(PanelType::GameOverPanel); }, 120), 0);
    EXPECT_EQ(gm->nowMapSceneName, SceneName::无);
    game.engine.RunFrames(2);
    EXPECT_EQ(SceneManager::GetSceneByName("PeaMap2"), nullptr);
    ASSERT_TRUE(game.pm()->gameOverPanel->backToMenuBtn);
    game.pm()->gameOverPanel->backToMenuBtn->onClick.Invoke();
    EXPECT_TRUE(game.Open(PanelType::MainMenuPanel));
    for (auto& l : gm->menuLights) EXPECT_TRUE(l->gameObject()->activeInHierarchy());
    EXPECT_TRUE(game.log.errors().empty()) << Errors(game.log); // the hint pictures too
}
