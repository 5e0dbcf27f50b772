#pragma once
// The start scene built in code plus a level scene from tests/data/game/levels,
// whose prefabs and resources are the shipped ones. The HUD gets the labels and
// the lock hint the levels write to.
#include "../GameFixture.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/levels/PeaLevel.h"
#include "game/levels/PeaLevel2.h"
#include "game/player/Player.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/GameHintPanel.h"
#include "game/ui/GameOverPanel.h"

namespace pea::test {

struct LevelAssets {
    std::string savedAssets = Resources::AssetsRoot();
    std::string savedRoot = Resources::Root();
    LevelAssets() {
        Resources::SetAssetsRoot(std::string(PEA_TEST_DATA) + "/game/levels");
        Resources::SetRoot(std::string(PEA_TEST_DATA) + "/game/levels/Resources");
    }
    ~LevelAssets() {
        Resources::SetAssetsRoot(savedAssets);
        Resources::SetRoot(savedRoot);
    }
};

struct LevelsFixture : ::testing::Test {
    LevelAssets assets;
    Engine engine;
    StartScene start;
    Text* scoreText = nullptr;
    Text* fullScoreText = nullptr;
    Text* countDownText = nullptr;
    GameObject* lockHint = nullptr;

    LevelsFixture() {
        start.Build(engine, true);
        Transform* hud = start.hud->transform();
        scoreText = start.hud->peaNowScoreText = GameObject::Create("score", hud)->AddComponent<Text>();
        fullScoreText = start.hud->peaFullScoreText = GameObject::Create("full", hud)->AddComponent<Text>();
        countDownText = start.hud->countDownText = GameObject::Create("countDown", hud)->AddComponent<Text>();
        lockHint = start.hud->LockHintPanel = GameObject::Create("lockHint", hud);
        lockHint->SetActive(false);
        engine.RunFrames(1);
    }

    /// Loads a level scene beside the start scene as the loading screen would, opens
    /// the HUD and runs until the level's initialisation has finished.
    template <class L> L* Load(SceneName name) {
        std::string sceneName(EnumName(name));
        EXPECT_TRUE(SceneManager::LoadScene(sceneName, LoadSceneMode::Additive));
        engine.RunFrames(1);
        start.gm->nowMapSceneName = name;
        start.pm->OpenPanel(PanelType::ControllerPanel);
        auto* level = dynamic_cast<L*>(start.gm->nowLevel.get());
        EXPECT_NE(level, nullptr);
        if (!level) return nullptr;
        for (int i = 0; i < 10 && !level->peaBaseInitComplete; ++i) engine.RunFrames(1);
        engine.RunFrames(2); // the hub hides its hidden-map door a frame after
        EXPECT_TRUE(level->peaBaseInitComplete);
        return level;
    }

    /// An object of the loaded level scenes by root name, or "Root/child/path".
    GameObject* Obj(const std::string& path) {
        GameObject* go = Find(path);
        if (!go) ADD_FAILURE() << "no object " << path;
        return go;
    }
    GameObject* Find(const std::string& path) {
        std::string root = path.substr(0, path.find('/'));
        for (Scene* s : engine.Scenes())
            for (GameObject* go : s->GetRootGameObjects()) {
                if (go->name() != root) continue;
                if (root.size() == path.size()) return go;
                if (Transform* t = go->transform()->Find(path.substr(root.size() + 1)))
                    return t->gameObject();
            }
        return nullptr;
    }
    template <class T> T* Get(const std::string& path) {
        GameObject* go = Obj(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    Player* player() { return start.gm->m_Player.get(); }
    /// Puts the player inside a trigger volume and lets physics report the entry.
    void WalkInto(const std::string& path) {
        Vector3 at = Obj(path)->transform()->position() + Vector3(0, 0.6f, 0);
        player()->thisRigd->position(at);
        player()->transform()->position(at);
        engine.RunFrames(3);
    }
    /// Moves the player far from everything.
    void WalkAway() {
        Vector3 at(0, 1, -60);
        player()->thisRigd->position(at);
        player()->transform()->position(at);
        engine.RunFrames(3);
    }
};

} // namespace pea::test
