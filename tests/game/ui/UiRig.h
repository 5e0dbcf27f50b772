#pragma once
// The start scene's objects from the shipped panel prefabs (tests/data/game/ui/
// Start.json places UI/UIRoot beside the managers), headless, with a log capture
// that reads back the state codes sent to the host. Level scenes loaded by name
// come from tests/data/game/ui/assets; a course with the player can be built
// from scene text beside the start scene.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/host/Constant.h"
#include "game/player/FixedJoystick.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/Joystick.h"
#include "game/player/LookJoystick.h"
#include "game/player/Player.h"
#include "game/ui/PanelManager.h"
#include "game/ui/Panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pea::test {

struct UiRig {
    std::string savedAssets = Resources::AssetsRoot();
    std::string savedResources = Resources::Root();
    /// The game's assets folder (read once, before any rig points elsewhere).
    static const std::string& GameAssets() {
        static const std::string root = Resources::AssetsRoot();
        return root;
    }
    Engine engine;
    LogCapture log;
    GameManager* gm = nullptr;
    PanelManager* pm = nullptr;
    Constant* host = nullptr;
    ControllerPanel* hud = nullptr;
    /// Kept: they own the prefab templates their fields name (the HUD's bean shower).
    LoadResult start;
    std::vector<LoadResult> courses;

    UiRig() {
        Resources::SetAssetsRoot(GameAssets());
        start = SceneLoader::LoadFile(PEA_TEST_DATA "/game/ui/Start.json", engine.ActiveScene());
        for (auto& e : start.errors) ADD_FAILURE() << e;
        engine.ActivateLoaded(start.roots);
        UseFixtureScenes();
        engine.RunFrames(1);
        gm = GameManager::instance.get();
        pm = PanelManager::instance.get();
        host = Constant::instance.get();
        if (!gm || !pm || !host) {
            ADD_FAILURE() << "the start fixture lacks a manager";
            return;
        }
        hud = pm->controllerPanel.get();
    }
    /// Level scenes by name from the fixtures; pictures, sounds and materials stay the game's.
    static void UseFixtureScenes() {
        Resources::SetAssetsRoot(std::string(PEA_TEST_DATA) + "/game/ui/assets");
        Resources::SetRoot(GameAssets() + "/Resources");
    }
    ~UiRig() {
        Resources::SetAssetsRoot(savedAssets);
        Resources::SetRoot(savedResources);
    }

    /// Builds scene objects (comma separated scene text) beside the start scene and wakes them.
    std::vector<GameObject*> Course(const std::string& objects) {
        auto source = SceneSource::FromText("{\"objects\": [" + objects + "]}", "course");
        if (!source->ok()) ADD_FAILURE() << source->error();
        Resources::SetAssetsRoot(GameAssets()); // the course's prefabs are the game's
        PrefabSources prefabs;
        LoadResult r = SceneLoader::Build(*source, engine.ActiveScene(), prefabs);
        UseFixtureScenes();
        for (auto& e : r.errors) ADD_FAILURE() << e;
        engine.ActivateLoaded(r.roots);
        engine.RunFrames(1);
        courses.push_back(std::move(r));
        return courses.back().roots;
    }
    /// A floor, a level of `type` with its start point, and the player on it.
    void Level(const char* levelComponent, const char* levelType) {
        Course(std::string(R"({"id": 1, "name": "Floor", "position": [0, -0.5, 0], "scale": [40, 1, 40],
              "components": [{"$type": "BoxCollider"}]},
             {"id": 2, "name": "Level", "components": [{"$type": ")") +
               levelComponent + R"(", "thisType": ")" + levelType + R"(", )" +
               (std::string(levelType) == "RaceMap" ? "" : R"("fullTimeNum": 90, "FullScoreNum": 50, )") +
               R"("originalPointT": 3}]},
             {"id": 3, "name": "StartPoint", "parent": 2, "position": [0, 0.02, -5]},
             {"id": 4, "prefab": "Player", "position": [0, 0.02, 0]})");
    }

    /// Opens the HUD over the level, lets the level start and closes its start hint.
    void Play() {
        pm->OpenPanel(PanelType::ControllerPanel);
        RunSeconds(0.5f);
        if (hud->hintPanel) hud->hintPanel->ClosePanel();
    }

    /// The state codes sent to the host since the last call, in order.
    std::vector<int> Codes() {
        std::vector<int> out;
        const auto& lines = log.lines();
        for (size_t i = m_seen; i < lines.size(); ++i)
            if (lines[i].text.rfind("changeState", 0) == 0)
                out.push_back(std::stoi(lines[i].text.substr(11)));
        m_seen = lines.size();
        return out;
    }
    void RunSeconds(float s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5f)); }
    static void Click(Button* b) {
        ASSERT_TRUE(b);
        b->onClick.Invoke();
    }
    static bool Shown(Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }

private:
    size_t m_seen = 0;
};

} // namespace pea::test
