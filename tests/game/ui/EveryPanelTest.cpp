// Every panel and dialog, opened as play opens it, in both languages: no word of the
// other language on it, and the keys' first focus on a button that spends nothing.
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UISystem.h"
#include "game/levels/PeaLevelBase.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/ControlPrompt.h"
#include "game/ui/UiRig.h"

#include <functional>

using namespace pea;
using namespace pea::test;

namespace {

// A screen of the game and how play reaches it from the HUD over a level.
struct Opened {
    const char* name;
    std::function<GameObject*(UiRig&)> open;
};

GameObject* Panel(UiRig& rig, PanelType t) {
    if (rig.pm->nowOpenPanel != t) rig.pm->OpenPanel(t);
    return rig.pm->panelDic[t]->gameObject();
}

GameObject* HudDialog(UiRig& rig, const std::function<GameObject*(ControllerPanel*)>& show) {
    Panel(rig, PanelType::ControllerPanel);
    return show(rig.hud);
}

std::vector<Opened> Screens() {
    return {
        {"start screen", [](UiRig& r) { return Panel(r, PanelType::NewMenuPanel); }},
        {"tap bar",
         [](UiRig& r) {
             auto* start =
                 static_cast<NewMenuPanel*>(Panel(r, PanelType::NewMenuPanel)->GetComponent<PanelBase>());
             start->reward->OpenPanel();
             return start->gameObject();
         }},
        {"main menu", [](UiRig& r) { return Panel(r, PanelType::MainMenuPanel); }},
        {"menu settings",
         [](UiRig& r) {
             Panel(r, PanelType::MainMenuPanel);
             UiRig::Click(r.pm->mainMenuPanel->settingBtn.get());
             return r.pm->mainMenuPanel->settingPanel->gameObject();
         }},
        {"loading", [](UiRig& r) { return Panel(r, PanelType::LoadingPanel); }},
        {"HUD", [](UiRig& r) { return Panel(r, PanelType::ControllerPanel); }},
        {"HUD settings",
         [](UiRig& r) {
             return HudDialog(r, [](ControllerPanel* h) {
                 UiRig::Click(h->settingBtn.get());
                 return h->settingPanel->gameObject();
             });
         }},
        {"hint",
         [](UiRig& r) {
             return HudDialog(r, [](ControllerPanel* h) {
                 h->hintPanel->OpenHint(HintType::挖矿提示);
                 return h->hintPanel->gameObject();
             });
         }},
        {"clear hint",
         [](UiRig& r) {
             return HudDialog(r, [](ControllerPanel* h) {
                 h->hintPanel->OpenHint(HintType::通关提示);
                 return h->hintPanel->gameObject();
             });
         }},
        {"locked map",
         [](UiRig& r) {
             return HudDialog(r, [](ControllerPanel* h) {
                 h->OpenLockHintPanel();
                 return h->LockHintPanel.get();
             });
         }},
        {"death",
         [](UiRig& r) {
             return HudDialog(r, [](ControllerPanel* h) {
                 h->deathHintPanel->OpenDeathHintPanel(DeathHintOpenType::角色死亡);
                 return h->deathHintPanel->gameObject();
             });
         }},
        {"lost chase",
         [](UiRig& r) {
             return HudDialog(r, [](ControllerPanel* h) {
                 h->deathHintPanel->OpenDeathHintPanel(DeathHintOpenType::关卡失败);
                 return h->deathHintPanel->gameObject();
             });
         }},
        {"failure", [](UiRig& r) { return Panel(r, PanelType::GameOverPanel); }},
        {"clear", [](UiRig& r) { return Panel(r, PanelType::GameClearPanel); }},
    };
}

// Closes what the screen opened over the HUD, so the next one starts from play.
void Settle(UiRig& rig) {
    ControllerPanel* h = rig.hud;
    if (UiRig::Shown(h->deathHintPanel.get())) UiRig::Click(h->deathHintPanel->cancelBtn.get());
    h->hintPanel->ClosePanel();
    h->LockHintPanel->SetActive(false);
    h->settingPanel->gameObject()->SetActive(false);
    Time::timeScale(1);
}

bool HasChinese(const std::string& s) {
    // CJK ideographs and punctuation and full-width forms: three-byte UTF-8 from E3 to E9 and EF BC-BF.
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xE3 && c <= 0xE9) return true;
        if (c == 0xEF && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xBC) return true;
    }
    return false;
}

// Two Latin letters in a row make an English word; a unit ("15s") or a sign ("+") does not.
bool HasEnglishWord(const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(s[i])) &&
            std::isalpha(static_cast<unsigned char>(s[i + 1])))
            return true;
    return false;
}

} // namespace

TEST(EveryPanel, ShowsOnlyTheLanguageChosenEvenWhenItChangedBeforeThePanelOpened) {
    UiRig rig;
    rig.Level("PeaLevel", "PeaMap");
    rig.Play();
    // As the loading screen does: the level writes the countdown from its first frame on.
    static_cast<PeaLevelBase*>(rig.gm->nowLevel.get())->ResetCountDown();
    rig.engine.RunFrames(1);
    for (const char* lang : {"en", "zh", "en"}) {
        // The language changes in the menu, with every switch label already written.
        Panel(rig, PanelType::MainMenuPanel);
        rig.gm->voiceSwtich(!rig.gm->voiceSwtich());
        LocalizationManager::GetInstance().setLang(lang);
        rig.engine.RunFrames(1);
        bool english = std::string(lang) == "en";
        for (const Opened& s : Screens()) {
            SCOPED_TRACE(std::string(s.name) + " " + lang);
            GameObject* root = s.open(rig);
            rig.engine.RunFrames(1);
            int shown = 0;
            for (Text* t : root->GetComponentsInChildren<Text>()) {
                if (!t->gameObject()->activeInHierarchy() || t->text().empty()) continue;
                ++shown;
                // Key caps read as the keys and pad buttons are printed, in any language.
                if (t->gameObject()->name() == "KeyCap" || t->GetComponent<ControlPrompt>()) continue;
                EXPECT_FALSE(english ? HasChinese(t->text()) : HasEnglishWord(t->text()))
                    << t->gameObject()->name() << ": \"" << t->text() << "\"";
            }
            EXPECT_GT(shown, 0);
            Settle(rig);
            rig.engine.RunFrames(1);
        }
    }
}

TEST(EveryPanel, TheKeysFirstFocusIsAButtonThatSpendsNothing) {
    UiRig rig;
    rig.Level("PeaLevel", "PeaMap");
    rig.Play();
    auto& focus = UISystem::Get().focus;
    struct Expect {
        const char* screen;
        const char* button; // the object name the focus must start on
    };
    const Expect expected[] = {{"start screen", "StartButton"}, {"failure", "TryAgainButton"},
                               {"clear", "TryAgainButton"},     {"hint", "ConfirmButton"},
                               {"clear hint", "RewardButton"},  {"locked map", "CloseButton"},
                               {"death", "CancelButton"},       {"lost chase", "CancelButton"}};
    // Buttons that start a rewarded video.
    std::vector<Button*> videos = {rig.hud->infiJumpBtn.get(),
                                   rig.hud->getPeaBtn.get(),
                                   rig.hud->deathHintPanel->confirmBtn.get(),
                                   rig.pm->mainMenuPanel->addCoinBtn.get(),
                                   rig.pm->gameOverPanel->addCoinBtn.get(),
                                   rig.pm->gameClearPanel->addCoinBtn.get(),
                                   rig.pm->gameClearPanel->doubleRewardBtn.get()};
    for (const Opened& s : Screens()) {
        SCOPED_TRACE(s.name);
        s.open(rig);
        rig.engine.RunFrames(1);
        // The first key only brings the focus up.
        rig.engine.keyboard.Press(KeyCode::Return);
        rig.engine.RunFrames(1);
        rig.engine.keyboard.Release(KeyCode::Return);
        rig.engine.RunFrames(1);
        Button* first = focus.enabled ? focus.focused() : nullptr;
        for (Button* v : videos) EXPECT_NE(first, v) << "a video button has the first focus";
        for (const Expect& e : expected)
            if (std::string(e.screen) == s.name) {
                ASSERT_TRUE(first);
                EXPECT_EQ(first->gameObject()->name(), e.button);
            }
        focus.PointerUsed(); // the next screen starts afresh
        Settle(rig);
        rig.engine.RunFrames(1);
    }
}
