/*
 * These tests check how PanelManager finds the panels under its canvas, which one it registers for
 * a kind, and what a change of panel does to the canvas, the UI camera and the host. Tests of the
 * walk and of duplicates build a small hierarchy in code and stay dormant until it is woken. The
 * others load the start scene through UiRig, open panels, then read the manager's state and the
 * captured log. Log readings are incremental or cumulative, so several tests drain or count the
 * log just before the step they measure.
 */
#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "game/ui/UiRig.h"

using namespace pea;
using namespace pea::test;

namespace {

// Panels built in code under a bare canvas, to pin the registration walk.
struct Tree {
    // Member order matters: the scene reference needs the engine, and Make() pushes into `all`
    // while canvasObj is being initialised, so `all` has to be declared before it.
    Engine engine;
    Scene& scene = engine.ActiveScene();
    std::vector<GameObject*> all;
    GameObject* canvasObj = Make("Canvas", nullptr, PanelType::无, false);
    Canvas* canvas = canvasObj->AddComponent<Canvas>();

    // The object is created dormant so that its parent and panel kind are in place before Wake()
    // runs any start-up code. `type` is ignored when `panel` is false, which gives a plain object
    // that the walk must pass through without listing.
    GameObject* Make(const char* name, GameObject* parent, PanelType type, bool panel = true) {
        GameObject* go = GameObject::CreateDormant(scene, name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        if (panel) go->AddComponent<PanelBase>()->thisType = type;
        all.push_back(go);
        return go;
    }
    // The manager sits on a root of its own, outside the canvas, and gets its canvas and default
    // panel while still dormant. Call this before Wake(), which activates just the objects
    // recorded so far.
    PanelManager* Manager(PanelType defaultPanel) {
        GameObject* go = GameObject::CreateDormant(scene, "PanelManager");
        auto* pm = go->AddComponent<PanelManager>();
        pm->canvas = canvas;
        pm->defaultPanel = defaultPanel;
        all.push_back(go);
        return pm;
    }
    // Passes on only parentless objects, since children are reached through their roots. The
    // single frame lets start-up finish before a test looks at the result.
    void Wake() {
        std::vector<GameObject*> roots;
        for (GameObject* go : all)
            if (!go->transform()->parent()) roots.push_back(go);
        engine.ActivateLoaded(roots);
        engine.RunFrames(1);
    }
};

// Names instead of pointers make a failed order comparison readable.
std::vector<std::string> Names(const std::vector<GameObject*>& objs) {
    std::vector<std::string> out;
    for (GameObject* go : objs) out.push_back(go->name());
    return out;
}

} // namespace

// Wake() is not called here: the walk has to work on objects that have never been activated.
TEST(PanelManager, WalkVisitsTheLastChildFirstAndFinishesEachSubtreeBeforeEarlierSiblings) {
    Tree t;
    GameObject* a = t.Make("A", t.canvasObj, PanelType::MainMenuPanel);
    t.Make("A1", a, PanelType::LoadingPanel);
    GameObject* a2 = t.Make("A2", a, PanelType::GameOverPanel);
    a2->SetActive(false); // inactive panels are found too
    GameObject* plain = t.Make("Plain", t.canvasObj, PanelType::无, false);
    t.Make("P1", plain, PanelType::GameClearPanel);
    t.Make("B", t.canvasObj, PanelType::NewMenuPanel);
    // The canvas has children A, Plain, B in that order, so B comes first. Plain has no panel and
    // is left out, yet its child P1 is still found before the walk turns to A and then A2, A1.
    EXPECT_EQ(Names(PanelManager::FindAllChildren<PanelBase>(t.canvasObj)),
              (std::vector<std::string>{"B", "P1", "A", "A2", "A1"}));
    // The starting object is itself listed when it carries the component, and it comes before its
    // children.
    EXPECT_EQ(Names(PanelManager::FindAllChildren<PanelBase>(a)),
              (std::vector<std::string>{"A", "A2", "A1"}));
    EXPECT_TRUE(PanelManager::FindAllChildren<PanelBase>(nullptr).empty());
}

TEST(PanelManager, FirstPanelOfAKindWinsAndOnlyRegisteredCompanionsAreHidden) {
    Tree t;
    GameObject* early = t.Make("EarlyMenu", t.canvasObj, PanelType::MainMenuPanel);
    GameObject* late = t.Make("LateMenu", t.canvasObj, PanelType::MainMenuPanel); // visited first
    // Both backdrops are roots outside the canvas, so the manager can reach them only through a
    // panel's underModelUI.
    GameObject* earlyCompanion = t.Make("EarlyBackdrop", nullptr, PanelType::无, false);
    GameObject* lateCompanion = t.Make("LateBackdrop", nullptr, PanelType::无, false);
    early->GetComponent<PanelBase>()->underModelUI = earlyCompanion;
    late->GetComponent<PanelBase>()->underModelUI = lateCompanion;
    GameObject* loading = t.Make("Loading", t.canvasObj, PanelType::LoadingPanel);
    PanelManager* pm = t.Manager(PanelType::LoadingPanel);
    t.Wake();

    // Three panels but two entries: both menus share the MainMenuPanel key, and LateMenu, visited
    // first, holds it.
    ASSERT_EQ(pm->panelDic.size(), 2u);
    EXPECT_EQ(pm->panelDic[PanelType::MainMenuPanel].get(), late->GetComponent<PanelBase>());
    EXPECT_FALSE(lateCompanion->activeSelf());
    EXPECT_TRUE(earlyCompanion->activeSelf()); // never registered, left as the scene has it
    EXPECT_EQ(pm->nowOpenPanel, PanelType::LoadingPanel);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(late->activeSelf());
    EXPECT_TRUE(early->activeSelf()); // never registered: neither hidden nor opened by the manager

    pm->OpenPanel(PanelType::MainMenuPanel);
    EXPECT_TRUE(late->activeSelf());
    EXPECT_TRUE(lateCompanion->activeSelf()); // the companion follows its panel
    EXPECT_FALSE(loading->activeSelf());
}

// Every change of panel: the codes told to the host, in order, and how the canvas is drawn.
TEST(PanelManager, OpeningAPanelReportsItsCodesAndSetsTheCanvas) {
    // `codes` lists what the second opening alone sends, and `camera` is the drawing mode expected
    // after it. In the three rows that leave LoadingPanel a 2 is sent last, after the 1 when the
    // main menu opens.
    struct Case {
        PanelType from, to;
        std::vector<int> codes;
        bool camera;
    };
    const Case cases[] = {
        {PanelType::LoadingPanel, PanelType::ControllerPanel, {2}, false},
        {PanelType::LoadingPanel, PanelType::MainMenuPanel, {1, 2}, true},
        {PanelType::ControllerPanel, PanelType::GameClearPanel, {3}, true},
        {PanelType::ControllerPanel, PanelType::GameOverPanel, {3}, true},
        {PanelType::ControllerPanel, PanelType::LoadingPanel, {}, true},
        {PanelType::MainMenuPanel, PanelType::NewMenuPanel, {}, true}, // camera mode is kept
        {PanelType::LoadingPanel, PanelType::NewMenuPanel, {2}, true},
        {PanelType::ControllerPanel, PanelType::NewMenuPanel, {}, false}, // and so is overlay mode
        {PanelType::MainMenuPanel, PanelType::ControllerPanel, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.from) + " -> " + EnumName(c.to));
        // A new rig for each row, because the canvas mode carries over between some panels and
        // would leak from one row into the next.
        UiRig rig;
        PanelManager* pm = rig.pm;
        ASSERT_TRUE(pm && pm->UICamera && pm->canvas);
        pm->OpenPanel(c.from);
        // Throws away the codes from start-up and from opening `from`, so the next reading holds
        // this one transition.
        rig.Codes();
        pm->OpenPanel(c.to);
        EXPECT_EQ(rig.Codes(), c.codes);
        EXPECT_EQ(pm->nowOpenPanel, c.to);
        EXPECT_TRUE(UiRig::Shown(pm->panelDic[c.to].get()));
        for (auto& [kind, panel] : pm->panelDic)
            if (kind != c.to) {
                EXPECT_FALSE(panel->gameObject()->activeSelf()) << EnumName(kind);
            }
        EXPECT_EQ(pm->canvas->renderMode(),
                  c.camera ? RenderMode::ScreenSpaceCamera : RenderMode::ScreenSpaceOverlay);
        // Depth and audio listener move together with the canvas mode: 1 and enabled in camera
        // mode, -1 and disabled in overlay mode.
        EXPECT_EQ(pm->UICamera->depth, c.camera ? 1.f : -1.f);
        EXPECT_EQ(pm->UICamera->GetComponent<AudioListener>()->enabled(), c.camera);
        if (c.camera) {
            EXPECT_EQ(pm->canvas->worldCamera.get(), pm->UICamera.get());
        }
    }
}

TEST(PanelManager, CameraModeUsesTheUICameraEvenWhenTheCanvasNamedAnother) {
    UiRig rig;
    GameObject* other = GameObject::Create("OtherCamera");
    rig.pm->canvas->worldCamera = other->AddComponent<Camera>();
    // Going through the HUD puts the canvas in overlay mode first, so opening the failure panel is
    // a real switch to camera mode that must replace the other camera.
    rig.pm->OpenPanel(PanelType::ControllerPanel);
    rig.pm->OpenPanel(PanelType::GameOverPanel);
    EXPECT_EQ(rig.pm->canvas->worldCamera.get(), rig.pm->UICamera.get());
    EXPECT_EQ(rig.pm->canvas->eventCamera(), rig.pm->UICamera.get());
}

TEST(PanelManager, ReopeningLogsAndChangesNothingAndNoneIsIgnored) {
    UiRig rig;
    GameObject* lampObj = GameObject::Create("MenuLamp");
    Light* lamp = lampObj->AddComponent<Light>();
    rig.gm->menuLights = {lamp};
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    EXPECT_TRUE(lamp->enabled());
    rig.Codes();

    // The lamp is turned off and a dialog opened by hand as markers: running the opening steps
    // again would show up as a lit lamp or a closed dialog.
    lamp->enabled(false);
    GameObject* settings = rig.pm->mainMenuPanel->settingPanel->gameObject();
    settings->SetActive(true); // open dialogs stay as they are: nothing is re-initialised
    rig.pm->OpenPanel(PanelType::MainMenuPanel);
    EXPECT_EQ(rig.log.Count("试图打开已打开的板"), 1);
    EXPECT_TRUE(rig.Codes().empty());
    EXPECT_FALSE(lamp->enabled()); // the lights are not switched again
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_TRUE(UiRig::Shown(rig.pm->mainMenuPanel.get()));

    // Counted after the reopening message, so an equal count proves that asking for no panel logs
    // nothing at all.
    size_t lines = rig.log.lines().size();
    rig.pm->OpenPanel(PanelType::无);
    EXPECT_EQ(rig.log.lines().size(), lines);
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::MainMenuPanel);
    EXPECT_TRUE(UiRig::Shown(rig.pm->mainMenuPanel.get()));
}

TEST(PanelManager, StartsWithTheDefaultPanelAndRegistersEverySceneKind) {
    UiRig rig;
    EXPECT_EQ(rig.pm->nowOpenPanel, PanelType::NewMenuPanel);
    // One entry for each of the six panel kinds used in the transition table above.
    EXPECT_EQ(rig.pm->panelDic.size(), 6u);
    EXPECT_EQ(rig.pm->panelDic[PanelType::ControllerPanel].get(), rig.pm->controllerPanel.get());
    EXPECT_EQ(rig.pm->panelDic[PanelType::LoadingPanel].get(), rig.pm->loadingPanel.get());
    EXPECT_EQ(rig.log.errors(), std::vector<std::string>{});
}

TEST(PanelManager, ANewerManagerDestroysTheOlderOnesObject) {
    UiRig rig;
    // Refs are used because they turn false once their target is destroyed; rig.pm is a plain
    // pointer and would not show it.
    Ref<PanelManager> older = rig.pm;
    Ref<GameObject> olderObj = older->gameObject();
    GameObject* go = GameObject::Create("Second");
    auto* newer = go->AddComponent<PanelManager>();
    // The newer manager takes over as soon as it is added, before a frame runs. The old object is
    // checked after the next frame.
    EXPECT_EQ(PanelManager::instance.get(), newer);
    rig.engine.RunFrames(1);
    EXPECT_FALSE(olderObj);
    EXPECT_FALSE(older);
    EXPECT_EQ(PanelManager::instance.get(), newer);
}
