/*
 * Builds the start scene for game tests without loading its scene file. StartScene creates the
 * objects dormant, ties their fields together and only then wakes all of them in one call, so that
 * waking code finds its references set. GameAssets redirects the asset folders for its own
 * lifetime and has to exist before Build, which loads the sounds. RecordingLoadingPanel can take
 * the loading screen's place, so that a test sees which levels were asked for.
 */
#pragma once
// The start scene's long-lived objects built in code: game manager, panel
// manager with its canvas and panels, audio manager and host bridge.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/host/Constant.h"
#include "game/ui/PanelManager.h"
#include "game/ui/Panels.h"

#include <gtest/gtest.h>

namespace pea::test {

/// Replaces the loading screen's entry point: records what it was asked to load.
struct RecordingLoadingPanel : LoadingPanel {
    // Requests in the order they came, repeats included.
    std::vector<SceneName> asked;
    // Does not call the base version, so asking for a level starts no load.
    void LoadLevel(SceneName s) override { asked.push_back(s); }
};

/// Level scenes from the test fixtures, resources (the generated sounds) from the game.
struct GameAssets {
    // This initialiser runs before the constructor's body, so it catches the root as it was before
    // the redirect.
    std::string saved = Resources::AssetsRoot();
    // Moves the two roots apart: assets point to the test data, while resources stay below the
    // root that was saved.
    GameAssets() {
        Resources::SetAssetsRoot(std::string(PEA_TEST_DATA) + "/game/assets");
        Resources::SetRoot(saved + "/Resources");
    }
    ~GameAssets() { Resources::SetAssetsRoot(saved); }
};

// The pointers are null until Build runs and don't own what they point to; nothing here frees the
// objects.
struct StartScene {
    GameManager* gm = nullptr;
    PanelManager* pm = nullptr;
    AudioManager* am = nullptr;
    Constant* host = nullptr;
    MainMenuPanel* menu = nullptr;
    ControllerPanel* hud = nullptr;
    LoadingPanel* loading = nullptr;
    GameOverPanel* over = nullptr;
    GameClearPanel* clear = nullptr;
    // In the order main menu, game over, game clear.
    Text* coinTexts[3] = {};
    // The main menu's first, then the HUD's.
    SettingPanel* settings[2] = {};

    // P must have a thisType member, set while the object is still dormant so that the panel knows
    // its type when it wakes. Passing false to SetParent keeps the local placement instead of
    // preserving the world position.
    template <class P> P* AddPanel(GameObject* canvasObj, const char* name, PanelType type, Scene& s) {
        GameObject* go = GameObject::CreateDormant(s, name);
        go->transform()->SetParent(canvasObj->transform(), false);
        auto* p = go->AddComponent<P>();
        p->thisType = type;
        return p;
    }
    // Makes the two labels as children and hands them to the panel before anything wakes.
    SettingPanel* AddSettings(GameObject* parent, Scene& s) {
        GameObject* go = GameObject::CreateDormant(s, "SettingPanel");
        go->transform()->SetParent(parent->transform(), false);
        auto* sp = go->AddComponent<SettingPanel>();
        GameObject* label = GameObject::CreateDormant(s, "voiceText");
        label->transform()->SetParent(go->transform(), false);
        sp->voiceSwtichText = label->AddComponent<Text>();
        GameObject* label2 = GameObject::CreateDormant(s, "soundText");
        label2->transform()->SetParent(go->transform(), false);
        sp->soundSwtichText = label2->AddComponent<Text>();
        return sp;
    }
    Text* AddCoinText(GameObject* parent, Scene& s) {
        GameObject* go = GameObject::CreateDormant(s, "coinText");
        go->transform()->SetParent(parent->transform(), false);
        return go->AddComponent<Text>();
    }

    /// Builds everything dormant, then wakes it as a scene load would.
    /// `loadingStandIn` swaps the loading screen for a recorder.
    void Build(Engine& engine, bool loadingStandIn) {
        Scene& s = engine.ActiveScene();
        // Only top-level objects go in here. Panels, labels and settings hang below the canvas and
        // wake with it.
        std::vector<GameObject*> roots;
        GameObject* gmObj = GameObject::CreateDormant(s, "GameManager");
        gm = gmObj->AddComponent<GameManager>();
        roots.push_back(gmObj);
        GameObject* amObj = GameObject::CreateDormant(s, "AudioManager");
        am = amObj->AddComponent<AudioManager>();
        roots.push_back(amObj);
        GameObject* hostObj = GameObject::CreateDormant(s, "Constant");
        host = hostObj->AddComponent<Constant>();
        roots.push_back(hostObj);

        GameObject* canvasObj = GameObject::CreateDormant(s, "Canvas");
        auto* canvas = canvasObj->AddComponent<Canvas>();
        roots.push_back(canvasObj);
        menu = AddPanel<MainMenuPanel>(canvasObj, "MainMenuPanel", PanelType::MainMenuPanel, s);
        hud = AddPanel<ControllerPanel>(canvasObj, "ControllerPanel", PanelType::ControllerPanel, s);
        if (loadingStandIn)
            loading = AddPanel<RecordingLoadingPanel>(canvasObj, "LoadingPanel", PanelType::LoadingPanel, s);
        else loading = AddPanel<LoadingPanel>(canvasObj, "LoadingPanel", PanelType::LoadingPanel, s);
        over = AddPanel<GameOverPanel>(canvasObj, "GameOverPanel", PanelType::GameOverPanel, s);
        clear = AddPanel<GameClearPanel>(canvasObj, "GameClearPanel", PanelType::GameClearPanel, s);
        // The panel and the array share one Text, so a test can read a coin label without going
        // through its panel.
        coinTexts[0] = menu->coinText = AddCoinText(menu->gameObject(), s);
        coinTexts[1] = over->coinText = AddCoinText(over->gameObject(), s);
        coinTexts[2] = clear->coinText = AddCoinText(clear->gameObject(), s);
        settings[0] = menu->settingPanel = AddSettings(menu->gameObject(), s);
        settings[1] = hud->settingPanel = AddSettings(hud->gameObject(), s);
        GameObject* hint = GameObject::CreateDormant(s, "GameHintPanel");
        hint->transform()->SetParent(hud->gameObject()->transform(), false);
        hud->hintPanel = hint->AddComponent<GameHintPanel>();

        // Comes last because its fields point to the canvas and panels made above.
        GameObject* pmObj = GameObject::CreateDormant(s, "PanelManager");
        pm = pmObj->AddComponent<PanelManager>();
        pm->canvas = canvas;
        // This is the panel that opens by itself, so the main menu is already up once the scene
        // has woken.
        pm->defaultPanel = PanelType::MainMenuPanel;
        pm->mainMenuPanel = menu;
        pm->controllerPanel = hud;
        pm->loadingPanel = loading;
        pm->gameOverPanel = over;
        pm->gameClearPanel = clear;
        roots.push_back(pmObj);

        // The generated sounds, as the start scene names them.
        auto clip = [](const char* name) { return Resources::Load<AudioClip>(std::string("Sound/") + name); };
        // Assigned before waking, so the menu's music is there when the menu opens. 爆炸音效 gets no
        // clip here, and the audio tests use it as the case of an empty sound.
        am->Click_SE = clip("点击音效");
        am->walk_SE = clip("脚步音效");
        am->jump_SE = clip("跳跃音效");
        am->eat_SE = clip("吃豆音效");
        am->gameScene_BGM = clip("场景背景音");
        am->mainMenu_BGM = clip("主界面背景音");
        // Every reference has to be set by now: waking runs the components' own code, which may
        // read them.
        engine.ActivateLoaded(roots);
    }
};

} // namespace pea::test
