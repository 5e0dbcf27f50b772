#include "game/bot/AutoPlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/LevelBase.h"
#include "game/levels/PeaLevelBase.h"
#include "game/player/CameraSight.h"
#include "game/player/Player.h"
#include "game/ui/ControllerPanel.h"
#include "game/ui/DeathHintPanel.h"
#include "game/ui/GameClearPanel.h"
#include "game/ui/GameHintPanel.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/MainMenuPanel.h"
#include "game/ui/NewMenuPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/SettingPanel.h"

#include <fmt/format.h>

#include <filesystem>

namespace pea {

PEA_REGISTER(AutoPlay) {
    t.Field("seed", &AutoPlay::seed);
    t.Field("skill", &AutoPlay::skill);
    t.Field("levelTimeLimit", &AutoPlay::levelTimeLimit);
}

namespace {

// Null counts as not shown, so pointers can come straight from get(). The hierarchy test also
// rejects a button whose own object is active under a hidden panel.
bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

// How long a thumb takes between two taps on the menus, game seconds.
constexpr float kTapPause = 0.3f;
// The race's finish is a point the bean stands on; a level that has not ended
// this long after gets left from the menu, as a player would.
constexpr float kFinishGrace = 3.f;

} // namespace

// The button must not be null; callers test it with Shown first. The handlers run inside Invoke,
// so the open panel may already have changed on return, and a caller that wants a longer pause
// sets m_wait afterwards.
void AutoPlay::Click(Button* b, const char* what) {
    if (trace) trace(fmt::format("autoplay: taps {}", what));
    b->onClick.Invoke();
    m_wait = kTapPause;
}

// Hints, the locked-map notice and the death dialog stand between the bot and
// the level: it answers each as a willing player would.
bool AutoPlay::CloseDialogs() {
    // Handles at most one dialog per call: hint, then locked-map notice, then death. True means
    // one was open, even if nothing was tapped, and Update then skips the pilot.
    PanelManager* pm = PanelManager::instance.get();
    ControllerPanel* hud = pm ? pm->controllerPanel.get() : nullptr;
    if (!hud) return false;
    if (GameHintPanel* hint = hud->hintPanel.get(); Shown(hint)) {
        if (Shown(hint->finalConfrim.get())) Click(hint->finalConfrim.get(), "the cleared hint's button");
        else if (Shown(hint->confrimBtn.get())) Click(hint->confrimBtn.get(), "the hint's button");
        else hint->ClosePanel();
        return true;
    }
    if (Shown(hud->LockHintPanel.get())) {
        hud->CloseLockHintPanel();
        return true;
    }
    if (DeathHintPanel* death = hud->deathHintPanel.get(); Shown(death)) {
        // The death dialog can stay open over many passes; this flag makes them count as one death
        // and one tap.
        if (!m_wasDead) {
            ++m_run.deaths;
            m_wasDead = true;
            if (trace && GameManager::instance && GameManager::instance->m_Player) {
                Vector3 at = GameManager::instance->m_Player->transform()->position();
                trace(fmt::format("autoplay: died at ({:.1f}, {:.1f}, {:.1f})", at.x, at.y, at.z));
            }
            if (Shown(death->confirmBtn.get())) Click(death->confirmBtn.get(), "the revive video");
            else if (Shown(death->cancelBtn.get())) Click(death->cancelBtn.get(), "the death dialog's close");
        }
        return true; // the video plays on; the dialog closes when it pays out
    }
    // Reached only when none of the three dialogs is open, which arms the count for the next
    // death.
    m_wasDead = false;
    return false;
}

void AutoPlay::StartNextLevel() {
    // A level whose scene is not in this build is passed over, said once.
    size_t tries = 0;
    while (tries < levels.size() &&
           !std::filesystem::exists(SceneSystem::ScenePath(SceneAssetName(levels[m_next % levels.size()])))) {
        if (m_missing.insert(levels[m_next % levels.size()]).second)
            Log::Info("autoplay: no scene for the level {}; playing the others",
                      EnumName(levels[m_next % levels.size()]));
        ++m_next;
        ++tries;
    }
    if (levels.empty() || tries == levels.size()) return;
    SceneName next = levels[m_next % levels.size()];
    PanelManager* pm = PanelManager::instance.get();
    if (!pm) return;
    if (pm->nowOpenPanel == PanelType::NewMenuPanel) {
        auto* menu = FindObjectOfType<NewMenuPanel>();
        if (menu && Shown(menu->startBtn.get())) {
            Click(menu->startBtn.get(), "start");
            return;
        }
    }
    Button* button = nullptr;
    if (MainMenuPanel* menu = pm->mainMenuPanel.get(); menu && pm->nowOpenPanel == PanelType::MainMenuPanel) {
        if (next == SceneName::PeaMap) button = menu->startPeaBtn.get();
        if (next == SceneName::PeaMap2) button = menu->startPea2Btn.get();
        if (next == SceneName::RaceMap) button = menu->randonmGameBtn.get();
    }
    ++m_next;
    m_playing = next;
    m_run = LevelRun{};
    m_run.level = next;
    m_levelTime = 0;
    m_hiddenFor = 0;
    m_atFinishTime = 0;
    m_leaving = false;
    m_rewardTapped = false;
    Random::InitState(seed * 7919 + static_cast<int>(m_next));
    m_pilot = std::make_unique<AutoPilot>(seed + static_cast<int>(m_next) * 131, skill, trace);
    if (trace) trace(fmt::format("autoplay: level {} (seed {}, {})", EnumName(next), seed, EnumName(skill)));
    if (button && Shown(button)) Click(button, "the level's button");
    else if (GameManager::instance) GameManager::instance->LoadLevel(next); // a menu without the button
    m_wait = kTapPause;
}

void AutoPlay::WatchSight(const Player& player) {
    if (!player.cameraT) return;
    bool hidden = CameraSight::Hidden(player.cameraT->position(), player.SightPoint(), player.gameObject());
    m_hiddenFor = hidden ? m_hiddenFor + Time::deltaTime() : 0;
    m_run.longestHidden = std::max(m_run.longestHidden, m_hiddenFor);
}

// Takes the reason by value, so Update can pass m_run.why itself without it being overwritten
// while in use.
void AutoPlay::Finish(bool cleared, std::string why) {
    m_run.cleared = cleared;
    m_run.seconds = m_levelTime;
    m_run.why = std::move(why);
    if (m_pilot) {
        m_run.jumps = m_pilot->jumps();
        m_run.givenUp = m_pilot->givenUp();
    }
    if (trace)
        trace(fmt::format("autoplay: {} {} after {:.1f} s{}", EnumName(m_run.level),
                          cleared ? "cleared" : "not cleared", m_run.seconds,
                          m_run.why.empty() ? "" : " (" + m_run.why + ")"));
    // The run is stored before onRun is called and m_playing is cleared last, so the callback
    // finds it in runs() and playing() still names the level.
    m_runs.push_back(m_run);
    if (onRun) onRun(m_run);
    m_playing = SceneName::无;
}

void AutoPlay::Update() {
    PanelManager* pm = PanelManager::instance.get();
    GameManager* gm = GameManager::instance.get();
    if (!pm || !gm) return;
    const float dt = Time::unscaledDeltaTime();
    if ((m_wait -= dt) > 0) return;
    ControllerPanel* hud = pm->controllerPanel.get();

    switch (pm->nowOpenPanel) {
    case PanelType::GameClearPanel:
    case PanelType::GameOverPanel: {
        bool clear = pm->nowOpenPanel == PanelType::GameClearPanel;
        if (m_playing != SceneName::无) Finish(clear, clear ? "" : "the level was lost");
        if (clear && !m_rewardTapped && pm->gameClearPanel &&
            Shown(pm->gameClearPanel->doubleRewardBtn.get()) &&
            pm->gameClearPanel->doubleRewardBtn->interactable()) {
            Click(pm->gameClearPanel->doubleRewardBtn.get(), "the doubled reward video");
            m_rewardTapped = true;
            m_wait = 5; // the video plays
            return;
        }
        Button* back = clear ? (pm->gameClearPanel ? pm->gameClearPanel->backToMenuBtn.get() : nullptr)
                             : (pm->gameOverPanel ? pm->gameOverPanel->backToMenuBtn.get() : nullptr);
        if (back && Shown(back)) Click(back, "back to the menu");
        else pm->OpenPanel(PanelType::MainMenuPanel);
        return;
    }
    case PanelType::NewMenuPanel:
    case PanelType::MainMenuPanel:
        if (m_playing != SceneName::无 && m_leaving) Finish(m_run.why.empty(), m_run.why);
        if (m_playing == SceneName::无) StartNextLevel();
        return;
    case PanelType::ControllerPanel: break;
    default: return; // loading
    }

    Player* player = gm->m_Player.get();
    LevelBase* level = gm->nowLevel.get();
    if (!hud || !player || !level || m_playing == SceneName::无) return;
    if (m_leaving) {
        // The settings opened a tap ago (its buttons are wired once it has shown).
        SettingPanel* settings = hud->settingPanel.get();
        if (settings && Shown(settings) && Shown(settings->underBtn.get()))
            Click(settings->underBtn.get(), "back to the menu");
        else if (settings) settings->UnderBtnClick();
        return;
    }
    if (!m_pilot) m_pilot = std::make_unique<AutoPilot>(seed, skill, trace);
    m_levelTime += Time::deltaTime();
    WatchSight(*player);
    if (PeaLevelBase* pea = level->thisType == LevelType::RaceMap ? nullptr : level->FindPeaBase())
        m_run.timeLeft = pea->residueTimeIndex;
    if (CloseDialogs()) {
        m_pilot->Release(*hud);
        return;
    }
    // A collection level is won when its score is full; it plays on in the
    // reward garden, so the bot leaves from the settings menu once the hint is read.
    bool racing = level->thisType == LevelType::RaceMap;
    std::string leaveWhy;
    if (!racing && level->isClear) leaveWhy = " ";
    if (racing && m_pilot->atFinish() && (m_atFinishTime += Time::deltaTime()) > kFinishGrace)
        leaveWhy = "stood at the finish but the level did not end";
    if (m_levelTime > levelTimeLimit) leaveWhy = fmt::format("no end after {:.0f} s", levelTimeLimit);
    if (!leaveWhy.empty()) {
        m_pilot->Release(*hud);
        m_run.why = leaveWhy == " " ? "" : leaveWhy;
        m_leaving = true;
        if (hud->settingBtn && Shown(hud->settingBtn.get())) Click(hud->settingBtn.get(), "settings");
        return;
    }
    m_pilot->Step(*hud, *player);
}

} // namespace pea
