#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/host/HostStandIn.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationText.h"
#include "game/ui/ControlsPanel.h"
#include "game/ui/UiRig.h"
#include "game/ui/UprightNotice.h"

#include <fmt/format.h>

using namespace pea;
using namespace pea::test;

// Every screen at the sizes the game must read well at: the shipped layouts keep
// each control and label on screen, controls apart from each other, and the
// HUD's controls where thumbs expect them.
namespace {

// (x0, y0) is the lower-left corner and (x1, y1) the upper-right, with y growing upwards; the
// comparisons below rely on that order.
struct Box {
    float x0, y0, x1, y1;
    // The slack absorbs rounding: on a screen 1920 wide, a right edge at 1920.3 still counts as
    // inside, and one at 1920.6 does not.
    bool Inside(const Box& o, float slack = 0.5f) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    // Boxes must share more than half a unit on both axes, so neighbours that merely touch are
    // fine. With this box ending at 100, one starting at 99.6 is clear of it and one starting at
    // 99 overlaps.
    bool Overlaps(const Box& o) const {
        return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
    }
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
};

// In canvas units, measured from the canvas's lower-left corner.
Box CanvasBox(RectTransform* r, RectTransform* canvas) {
    auto c = canvas->GetWorldCorners();
    auto w = r->GetWorldCorners();
    // Scale from world to canvas units. If a canvas 1920 units wide spans 1280 in world space, the
    // factor is 1.5, and an edge 200 from the left corner comes out at 300. Only two opposite
    // corners are read, so the rectangles must not be rotated.
    float sx = canvas->rect().width / (c[2].x - c[0].x), sy = canvas->rect().height / (c[2].y - c[0].y);
    return {(w[0].x - c[0].x) * sx, (w[0].y - c[0].y) * sy, (w[2].x - c[0].x) * sx, (w[2].y - c[0].y) * sy};
}

// A label's drawn extent: its text's preferred size around its rectangle's centre.
Box TextBox(Text* t, RectTransform* canvas) {
    Box b = CanvasBox(t->rectTransform(), canvas);
    // The larger of text and rectangle is taken on each axis, so the result is never smaller than
    // the label's own rectangle. Overflow is spread evenly: text 300 wide in a box 200 wide
    // centred at 500 gives 350 to 650.
    float w = std::max(t->preferredWidth(), b.x1 - b.x0), h = std::max(t->preferredHeight(), b.y1 - b.y0);
    return {b.cx() - w / 2, b.cy() - h / 2, b.cx() + w / 2, b.cy() + h / 2};
}

// The buttons shown under `root`, leaving out the dialogs (checked on their own).
void ShownButtons(GameObject* root, std::vector<Button*>& out, bool top = true) {
    // Checking activeSelf is enough below the root, since the walk never enters a hidden branch.
    if (!root->activeSelf()) return;
    if (!top && (root->GetComponent<SettingPanel>() || root->GetComponent<GameHintPanel>() ||
                 root->GetComponent<DeathHintPanel>() || root->name() == "LockHintPanel"))
        return;
    if (auto* b = root->GetComponent<Button>()) out.push_back(b);
    // Passing false from here down lets a dialog be skipped as a child yet still be checked when
    // it is the root itself.
    for (Transform* c : root->transform()->children()) ShownButtons(c->gameObject(), out, false);
}

// Every label shown under `root` is drawn whole on the screen, readable, and a button's
// stays on its button.
void CheckTexts(GameObject* root, RectTransform* canvas, const std::string& where) {
    SCOPED_TRACE(where);
    Box screen{0, 0, canvas->rect().width, canvas->rect().height};
    int shown = 0;
    for (Text* t : root->GetComponentsInChildren<Text>()) {
        if (!t->gameObject()->activeInHierarchy() || t->text().empty()) continue;
        ++shown;
        Box drawn = TextBox(t, canvas);
        EXPECT_TRUE(drawn.Inside(screen)) << t->gameObject()->name() << " \"" << t->text() << "\"";
        Transform* up = t->transform()->parent();
        if (Button* b = up ? up->gameObject()->GetComponent<Button>() : nullptr) {
            Box pad = CanvasBox(b->GetComponent<RectTransform>(), canvas);
            EXPECT_LE(drawn.x1 - drawn.x0, pad.x1 - pad.x0 - 16) << b->name() << ": \"" << t->text() << "\"";
        }
        // Readable: at least 24 pixels tall at 1280x720 (16 at the scaler's smallest).
        EXPECT_GE(t->fontSize, 30) << t->text();
    }
    EXPECT_GT(shown, 0);
}

void CheckScreen(GameObject* root, RectTransform* canvas, const std::string& where) {
    CheckTexts(root, canvas, where);
    SCOPED_TRACE(where);
    Box screen{0, 0, canvas->rect().width, canvas->rect().height};
    std::vector<Button*> buttons;
    ShownButtons(root, buttons);
    ASSERT_FALSE(buttons.empty());
    for (size_t i = 0; i < buttons.size(); ++i) {
        Box a = CanvasBox(buttons[i]->GetComponent<RectTransform>(), canvas);
        EXPECT_TRUE(a.Inside(screen)) << buttons[i]->name() << " leaves the screen";
        // Large enough for a thumb: at least 90 canvas units (about 8 mm on a phone) each way.
        EXPECT_GE(std::min(a.x1 - a.x0, a.y1 - a.y0), 90.f) << buttons[i]->name();
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(a.Overlaps(CanvasBox(buttons[j]->GetComponent<RectTransform>(), canvas)))
                << buttons[i]->name() << " overlaps " << buttons[j]->name();
    }
}

// Every hint the dialog can show, wrapped as it is drawn, stays inside its text
// box, and the box sits between the picture and the button shown under it.
void CheckHints(GameHintPanel* hint, RectTransform* canvas, const std::string& where) {
    // Walking the enum's own entries means a newly added hint is checked without touching this
    // test.
    for (auto& e : EnumInfo<HintType>().entries) {
        // The hint is opened before measuring because text and visible button can differ from one
        // hint to the next.
        hint->OpenHint(static_cast<HintType>(e.value));
        SCOPED_TRACE(where + " hint " + e.name);
        Text* text = hint->hintText.get();
        Box own = CanvasBox(text->rectTransform(), canvas);
        Box drawn = TextBox(text, canvas);
        // TextBox is at least as large as the label's rectangle, so this fails only when the
        // wrapped text outgrows it.
        EXPECT_TRUE(drawn.Inside(own))
            << "\"" << text->text() << "\" needs " << text->preferredWidth() << "x" << text->preferredHeight()
            << ", its box is " << own.x1 - own.x0 << "x" << own.y1 - own.y0;
        // The picture's frame is the image's parent, so the text is kept clear of the whole frame
        // and not just the image.
        Box picture = CanvasBox(hint->hintImg->transform()->parent()->GetComponent<RectTransform>(), canvas);
        EXPECT_LE(own.y1, picture.y0 + 0.5f) << "the text box runs into the picture";
        for (Button* b : {hint->confrimBtn.get(), hint->finalConfrim.get()}) {
            // Only the button on show for this hint limits the text; the hidden one may lie
            // anywhere.
            if (!b->gameObject()->activeInHierarchy()) continue;
            EXPECT_GE(own.y0, CanvasBox(b->GetComponent<RectTransform>(), canvas).y1 - 0.5f)
                << "the text box runs under " << b->name();
        }
        hint->ClosePanel();
    }
}

} // namespace

TEST(PanelLayout, EveryScreenFitsEveryShapeFrom4By3To21By9AndUpright) {
    struct Size {
        int w, h;
    };
    struct Run {
        Size size;
        const char* lang;
    };
    // 4:3, 16:10, 16:9, 19.5:9, 20:9, 21:9 and upright 9:16 (a window on its side, a phone held up).
    for (Run run :
         {Run{{1024, 768}, "zh"}, Run{{1600, 1200}, "en"}, Run{{1280, 800}, "zh"}, Run{{1920, 1200}, "en"},
          Run{{1280, 720}, "zh"}, Run{{1920, 1080}, "zh"}, Run{{2560, 1440}, "zh"}, Run{{1280, 720}, "en"},
          Run{{2340, 1080}, "zh"}, Run{{2340, 1080}, "en"}, Run{{2400, 1080}, "zh"}, Run{{2560, 1080}, "zh"},
          Run{{2560, 1080}, "en"}, Run{{3440, 1440}, "zh"}, Run{{1080, 1920}, "zh"}, Run{{1080, 1920}, "en"},
          Run{{390, 844}, "zh"}, Run{{390, 844}, "en"}}) {
        Size s = run.size;
        UiRig rig;
        LocalizationManager::GetInstance().setLang(run.lang);
        rig.engine.screen.width = s.w;
        rig.engine.screen.height = s.h;
        rig.Level("PeaLevel", "PeaMap");
        rig.Play();
        auto* canvas = rig.pm->canvas->GetComponent<RectTransform>();
        std::string at = fmt::format("{}x{} {}", s.w, s.h, run.lang);
        ControllerPanel* hud = rig.hud;
        // The HUD with each device's controls: the touch pictures, or the keys' or the pad's prompts.
        for (InputScheme scheme : {InputScheme::Touch, InputScheme::Keyboard, InputScheme::Gamepad}) {
            rig.engine.controls.scheme = scheme;
            rig.engine.RunFrames(1);
            CheckScreen(hud->gameObject(), canvas, at + " HUD " + SchemeName(scheme));
        }

        // Upright, the game keeps to a landscape band and the notice stands on the bar above it.
        UprightNotice* upright = FindObjectOfType<UprightNotice>(true);
        ASSERT_TRUE(upright && upright->notice);
        bool tall = s.h > s.w;
        EXPECT_EQ(UiRig::Shown(upright->notice.get()), tall);
        if (tall) {
            auto* whole = upright->GetComponent<RectTransform>();
            float units = whole->rect().height / float(s.h);
            float bar = (float(s.h) - rig.engine.screen.area().height) * 0.5f * units;
            Box notice = CanvasBox(upright->notice.get(), whole);
            EXPECT_TRUE(
                notice.Inside({0, whole->rect().height - bar, whole->rect().width, whole->rect().height}))
                << "the notice leaves the bar above the band";
            CheckTexts(upright->notice->gameObject(), whole, at + " upright notice");
        }

        // Thumbs: the stick lower left, jump lower right, score and countdown along the top.
        Box stick = CanvasBox(hud->moveJoystick->background.get(), canvas);
        Box jump = CanvasBox(hud->transform()->Find("JumpButton")->GetComponent<RectTransform>(), canvas);
        Box count = CanvasBox(hud->countDownText->rectTransform(), canvas);
        Box score = CanvasBox(hud->peaScoreObjs->GetComponent<RectTransform>(), canvas);
        float w = canvas->rect().width, h = canvas->rect().height;
        EXPECT_LT(stick.cx(), w * 0.3f);
        EXPECT_LT(stick.cy(), h * 0.45f);
        EXPECT_GT(jump.cx(), w * 0.75f);
        EXPECT_LT(jump.cy(), h * 0.3f);
        EXPECT_GT(count.y0, h * 0.8f);
        EXPECT_GT(score.y0, h * 0.8f);

        for (GameObject* dialog : {hud->settingPanel->gameObject(), hud->hintPanel->gameObject(),
                                   hud->deathHintPanel->gameObject(), hud->LockHintPanel.get()}) {
            dialog->SetActive(true);
            rig.engine.RunFrames(1);
            CheckScreen(dialog, canvas, at + " " + dialog->name());
            dialog->SetActive(false);
        }
        CheckHints(hud->hintPanel.get(), canvas, at);
        // The settings' page of controls, one page per device.
        ControlsPanel* controls = hud->settingPanel->controlsPanel.get();
        hud->settingPanel->gameObject()->SetActive(true);
        controls->gameObject()->SetActive(true);
        for (InputScheme scheme : {InputScheme::Touch, InputScheme::Keyboard, InputScheme::Gamepad}) {
            rig.engine.controls.scheme = scheme;
            rig.engine.RunFrames(1);
            CheckScreen(controls->gameObject(), canvas, at + " controls " + SchemeName(scheme));
        }
        hud->settingPanel->gameObject()->SetActive(false);
        // What the desktop's stand-in host shows: its video and the privacy text.
        HostStandIn* standIn = HostStandIn::instance.get();
        standIn->privacyPanel->SetActive(true);
        rig.engine.RunFrames(1);
        CheckScreen(standIn->privacyPanel.get(), canvas, at + " privacy");
        standIn->privacyPanel->SetActive(false);
        standIn->videoOverlay->SetActive(true);
        CheckTexts(standIn->videoOverlay.get(), canvas, at + " video");
        standIn->videoOverlay->SetActive(false);
        Time::timeScale(1);

        for (PanelType p : {PanelType::NewMenuPanel, PanelType::MainMenuPanel, PanelType::LoadingPanel,
                            PanelType::GameOverPanel, PanelType::GameClearPanel}) {
            rig.pm->OpenPanel(p);
            rig.engine.RunFrames(1);
            GameObject* panel = rig.pm->panelDic[p]->gameObject();
            if (p == PanelType::NewMenuPanel)
                static_cast<NewMenuPanel*>(rig.pm->panelDic[p].get())->reward->OpenPanel();
            if (p != PanelType::LoadingPanel) CheckScreen(panel, canvas, at + " " + EnumName(p));
            if (p == PanelType::MainMenuPanel) {
                rig.pm->mainMenuPanel->settingPanel->gameObject()->SetActive(true);
                rig.engine.RunFrames(1);
                CheckScreen(rig.pm->mainMenuPanel->settingPanel->gameObject(), canvas, at + " menu settings");
            }
        }
    }
}

TEST(PanelLayout, EveryLabelKeyIsInTheLanguageTableAndCodeWrittenLabelsHaveNone) {
    UiRig rig;
    auto& table = LocalizationManager::GetInstance();
    int keys = 0;
    // The argument asks for inactive objects too, so labels in closed panels and dialogs are
    // covered.
    for (LocalizationText* t : rig.pm->canvas->GetComponentsInChildren<LocalizationText>(true)) {
        EXPECT_TRUE(table.GetValue(t->key))
            << t->gameObject()->name() << ": no text for key \"" << t->key << "\"";
        ++keys;
    }
    // Guards against a search that finds few or no labels, where the key checks above would pass
    // without having tested much.
    EXPECT_GT(keys, 30);
    // Labels the game writes itself must not be overwritten by the table every frame.
    ControllerPanel* hud = rig.hud;
    DeathHintPanel* death = hud->deathHintPanel.get();
    GameClearPanel* clear = rig.pm->gameClearPanel.get();
    for (Text* t :
         {hud->peaNowScoreText.get(), hud->peaFullScoreText.get(), hud->countDownText.get(),
          hud->infinityJumpTimeText.get(), hud->testText.get(), hud->hintPanel->hintText.get(),
          death->hintText.get(), death->cancelText.get(), hud->settingPanel->voiceSwtichText.get(),
          hud->settingPanel->soundSwtichText.get(), clear->rewardNumText.get(), clear->coinText.get(),
          rig.pm->mainMenuPanel->coinText.get(), rig.pm->gameOverPanel->coinText.get()}) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->GetComponent<LocalizationText>()) << t->gameObject()->name();
    }
}
