// panelshot: loads a start scene file (panel manager, canvas and panels), puts
// the panels into a named state, optionally with a level scene file beside it,
// and writes a screenshot. Usage:
//   panelshot START.json STATE OUT.png [WIDTH HEIGHT] [COURSE.json]
// STATE: start, menu, settings, loading, hud, hudsettings, hint, clearhint, lock,
//        death, lost, clear, over, hudtouch, hudkeys, hudpad (the HUD with each device's
//        controls), pause (the settings over a level), controls (their page of controls),
//        video (the stand-in host's video playing), privacy; with "@en" after it
//        (menu@en), in English.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostSystem.h"
#include "engine/render/Desktop.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/host/Constant.h"
#include "game/host/HostStandIn.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/PanelManager.h"
#include "game/ui/Panels.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

using namespace pea;

namespace {

bool Load(Engine& engine, const std::string& file, const char* sceneName) {
    LoadResult loaded = SceneLoader::LoadFile(file, engine.CreateScene(sceneName));
    if (!loaded.ok) return false; // the loader has logged each error with its place
    engine.ActivateLoaded(loaded.roots);
    return true;
}

// Drives the panels the way play would reach each state.
bool Enter(Engine& engine, const std::string& state) {
    PanelManager* pm = PanelManager::instance.get();
    if (!pm) {
        Log::Error("panelshot: the start scene has no panel manager");
        return false;
    }
    auto open = [&](PanelType t) {
        pm->OpenPanel(t);
        engine.RunFrames(2);
    };
    ControllerPanel* hud = pm->controllerPanel.get();
    if (state == "start") return true;
    if (state == "menu" || state == "settings") {
        open(PanelType::MainMenuPanel);
        if (state == "settings") pm->mainMenuPanel->settingBtn->onClick.Invoke();
        return true;
    }
    if (state == "video" || state == "privacy") {
        // The desktop's stand-in host, as the game has it: its video plays over the menu.
        HostSystem::Get().Attach(std::make_shared<DesktopHost>());
        // The bridge lives in the start-up scene, which a panel shot skips.
        if (!Constant::instance) GameObject::Create("RewardNode")->AddComponent<Constant>();
        Constant::instance->isTest = false;
        open(PanelType::MainMenuPanel);
        if (state == "video") pm->mainMenuPanel->addCoinBtn->onClick.Invoke();
        else HostStandIn::OpenPrivacy();
        return true;
    }
    if (state == "loading") {
        open(PanelType::LoadingPanel);
        return true;
    }
    if (state == "clear" || state == "over") {
        open(PanelType::ControllerPanel);
        if (GameManager::instance) GameManager::instance->coinNum(1280);
        if (state == "clear") pm->gameClearPanel->lastLevelName = SceneName::PeaMap2;
        else pm->gameOverPanel->lastLevelName = SceneName::PeaMap2;
        open(state == "clear" ? PanelType::GameClearPanel : PanelType::GameOverPanel);
        return true;
    }
    open(PanelType::ControllerPanel);
    engine.RunFrames(10);
    // A moment in the middle of a run: some beans, time running, the buff on.
    if (hud->peaNowScoreText) hud->peaNowScoreText->text("12/50");
    if (hud->peaFullScoreText) hud->peaFullScoreText->text("50");
    if (hud->countDownText)
        hud->countDownText->text(LocalizationManager::CodeText("hud_countdown", "倒计时") + "  02:18");
    hud->InfinityJumpUISwtich(true);
    hud->UpdateInifinityJumpTime(11.4f);
    if (hud->hintPanel) hud->hintPanel->ClosePanel(); // a course's start hint
    if (state == "hud") return true;
    if (state == "hudtouch" || state == "hudkeys" || state == "hudpad") {
        engine.controls.scheme = state == "hudtouch"  ? InputScheme::Touch
                                 : state == "hudkeys" ? InputScheme::Keyboard
                                                      : InputScheme::Gamepad;
        return true;
    }
    if (state == "pause" || state == "controls") {
        engine.controls.scheme = InputScheme::Keyboard;
        hud->settingBtn->onClick.Invoke();
        engine.RunFrames(1);
        if (state == "controls") hud->settingPanel->controlsBtn->onClick.Invoke();
        return true;
    }
    if (state == "hudsettings") hud->settingBtn->onClick.Invoke();
    else if (state == "hint") hud->TryToOpenHintPanel(HintType::挖矿提示);
    else if (state == "clearhint") hud->TryToOpenHintPanel(HintType::通关提示);
    else if (state == "lock") hud->OpenLockHintPanel();
    else if (state == "death") hud->deathHintPanel->OpenDeathHintPanel(DeathHintOpenType::角色死亡);
    else if (state == "lost") hud->deathHintPanel->OpenDeathHintPanel(DeathHintOpenType::关卡失败);
    else {
        Log::Error("panelshot: unknown state \"{}\"", state);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: panelshot START.json STATE OUT.png [WIDTH HEIGHT] [COURSE.json]\n");
        return 2;
    }
    DesktopOptions options;
    options.screenshotPath = argv[3];
    options.frames = 20;
    options.window.title = "panelshot";
    options.window.resizable = false;
    int next = 4;
    if (argc >= 6) {
        options.window.width = std::atoi(argv[4]);
        options.window.height = std::atoi(argv[5]);
        next = 6;
    }
    EngineConfig config;
    config.headless = false;
    config.prefsPath = ""; // preferences in memory: a screenshot touches nothing of the player's
    Engine engine(config);
    engine.screen.width = options.window.width;
    engine.screen.height = options.window.height;
    std::string state = argv[2];
    if (auto at = state.find('@'); at != std::string::npos) {
        LocalizationManager::GetInstance().setLang(state.substr(at + 1));
        state.resize(at);
    }
    if (!Load(engine, argv[1], "Start")) return 1;
    if (next < argc && !Load(engine, argv[next], "Course")) return 1;
    engine.RunFrames(2);
    if (!Enter(engine, state)) return 1;
    int status = RunDesktop(engine, options);
    if (status == 0) Log::Info("panelshot: wrote {}", options.screenshotPath);
    return status;
}
