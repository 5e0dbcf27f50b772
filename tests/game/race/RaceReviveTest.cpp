// The shipped race from the main menu: a fall before the first checkpoint, the
// death dialog's video, and the player back on the start line, able to run.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/player/Player.h"
#include "game/ui/PanelManager.h"
#include "game/ui/Panels.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

struct RaceRevive : ::testing::Test {
    Engine engine;
    LogCapture log;

    template <class F> bool RunUntil(F done, float seconds) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            engine.RunFrames(1);
        }
        return done();
    }
    PanelManager* pm() const { return PanelManager::instance.get(); }
};

TEST_F(RaceRevive, AVideoReviveBeforeTheFirstCheckpointPutsThePlayerBackOnTheStartLine) {
    DesktopHostSettings host;
    host.videoSeconds = 0.5f;
    HostSystem::Get().Attach(std::make_shared<DesktopHost>(host));
    ASSERT_TRUE(SceneManager::LoadScene("health"));
    ASSERT_TRUE(RunUntil([&] { return pm() && pm()->nowOpenPanel == PanelType::NewMenuPanel; }, 10));
    engine.RunFrames(1); // the start screen wires its button when it first runs
    dynamic_cast<NewMenuPanel*>(pm()->panelDic[PanelType::NewMenuPanel].get())->startBtn->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return pm()->nowOpenPanel == PanelType::MainMenuPanel; }, 2));
    engine.RunFrames(1); // the menu wires its buttons when it first runs
    Button* race = pm()->mainMenuPanel->randonmGameBtn.get();
    ASSERT_TRUE(race);
    race->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return pm()->nowOpenPanel == PanelType::ControllerPanel; }, 10));
    GameManager* gm = GameManager::instance.get();
    ASSERT_TRUE(RunUntil([&] { return gm->m_Player && gm->nowLevel; }, 2));
    Player* player = gm->m_Player.get();
    Transform* start = gm->nowLevel->originalPointT.get();
    ASSERT_TRUE(start);
    engine.RunFrames(30);

    // Into the first gap, well before the stage-2 checkpoint.
    player->thisRigd->position({0, 0.6f, 60});
    DeathHintPanel* death = pm()->controllerPanel->deathHintPanel.get();
    ASSERT_TRUE(death);
    ASSERT_TRUE(RunUntil([&] { return death->gameObject()->activeSelf(); }, 5));
    EXPECT_EQ(player->nowState, PlayerState::Die);
    engine.RunFrames(1); // the dialog wires its buttons when it first shows
    death->confirmBtn->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return !death->gameObject()->activeSelf(); }, 5)) << "the video never paid";
    EXPECT_EQ(Time::timeScale(), 1.f);

    // On the start line, standing, not falling.
    engine.RunFrames(60);
    Vector3 at = player->transform()->position();
    EXPECT_NEAR(at.x, start->position().x, 0.3f);
    EXPECT_NEAR(at.z, start->position().z, 0.3f);
    EXPECT_NEAR(at.y, 0, 0.1f);
    EXPECT_NE(player->nowState, PlayerState::Die);
    EXPECT_TRUE(player->isOnGround());

    // And it runs: the stick forward takes it up the track.
    engine.gamepad.connected = true;
    engine.gamepad.SetLeftStick({0, 1});
    engine.RunFrames(60);
    EXPECT_GT(player->transform()->position().z, at.z + 2);
    EXPECT_NEAR(player->transform()->position().y, 0, 0.1f);
    EXPECT_EQ(log.Count("no target"), 0);
}

} // namespace
