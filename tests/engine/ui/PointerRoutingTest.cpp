#include "UiWorld.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEvents.h"

#include <fmt/format.h>

using namespace pea;
using pea::test::UiWorld;

namespace {

// Every pointer event that reaches the element, as "kind id", in one shared log.
std::vector<std::string> g_events;

class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IDragHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
    PEA_COMPONENT(Recorder, Component)
    bool destroySelfOnDown = false;
    void Note(const char* kind, const PointerEventData& e) {
        g_events.push_back(
            fmt::format("{} {} {} {},{}", name(), kind, e.pointerId, e.position.x, e.position.y));
    }
    void OnPointerDown(const PointerEventData& e) override {
        Note("down", e);
        if (destroySelfOnDown) DestroyImmediate(gameObject());
    }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e); }
    void OnPointerEnter(const PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Note("exit", e); }
};
PEA_REGISTER(Recorder) {}

struct Pointers : UiWorld {
    void SetUp() override {
        UiWorld::SetUp();
        g_events.clear();
    }
    Recorder* Recorded(RectTransform* rt) { return rt->gameObject()->AddComponent<Recorder>(); }
    std::vector<std::string> Take() { return std::exchange(g_events, {}); }
    /// The events of one element, without their positions (and without drags when asked).
    static std::vector<std::string> Of(const std::vector<std::string>& log, const std::string& who,
                                       bool drags = true) {
        std::vector<std::string> out;
        for (auto& line : log)
            if (line.rfind(who + " ", 0) == 0 && (drags || line.find(" drag ") == std::string::npos))
                out.push_back(line.substr(0, line.rfind(' ')));
        return out;
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(Pointers, PressGoesToTheTopmostRaycastTarget) {
    // Back and Front overlap in x 150..200; Label is a child of Front without handlers.
    Recorded(Box("Back", {0, 0}, {200, 100}));
    auto* front = Box("Front", {150, 0}, {200, 100});
    Recorded(front);
    Box("Label", {0, 0}, {20, 20}, front->transform());
    auto* glass = Box("Glass", {0, 0}, {400, 100}); // on top of everything, but not a raycast target
    glass->GetComponent<Image>()->raycastTarget = false;

    struct Case {
        Vector2 at;
        const char* expected;
    };
    for (Case c : {Case{{175, 50}, "Front"}, Case{{50, 50}, "Back"}, Case{{155, 5}, "Front"} /* via Label */,
                   Case{{500, 500}, ""}}) {
        fingers.Down(0, c.at);
        fingers.Up(0);
        engine.RunFrames(1);
        Lines log = Take();
        std::string pressed;
        for (auto& l : log)
            if (l.find(" down ") != std::string::npos) pressed += l.substr(0, l.find(' '));
        EXPECT_EQ(pressed, c.expected) << c.at.x << "," << c.at.y;
    }

    // Hidden elements take nothing; a canvas with a higher sorting order is on top.
    front->gameObject()->SetActive(false);
    fingers.Down(0, {175, 50});
    fingers.Up(0);
    engine.RunFrames(1);
    EXPECT_EQ(Of(Take(), "Back"), (Lines{"Back enter 0", "Back down 0", "Back up 0", "Back exit 0"}));

    Canvas* popup = MakeCanvas("Popup", 5);
    Recorded(Place("Dialog", Vector2(0), Vector2(0), Vector2(0), {0, 0}, {100, 100}, popup->transform()));
    Canvas* under = MakeCanvas("Under", -5);
    Recorded(Place("Floor", Vector2(0), Vector2(0), Vector2(0), {0, 0}, {800, 600}, under->transform()));
    fingers.Down(1, {50, 50});
    fingers.Down(2, {700, 500});
    engine.RunFrames(1);
    Lines log = Take();
    EXPECT_EQ(Of(log, "Dialog"), (Lines{"Dialog enter 1", "Dialog down 1"}));
    EXPECT_EQ(Of(log, "Back"), Lines{});
    EXPECT_EQ(Of(log, "Floor"), (Lines{"Floor enter 2", "Floor down 2"}));
}

TEST_F(Pointers, TwoFingersEachDriveTheirOwnElement) {
    Recorded(Box("Stick", {0, 0}, {300, 300}));
    Recorded(Box("Pad", {400, 0}, {400, 600}));
    // Finger 0 presses the stick and drags right across into the pad; finger 1
    // presses the pad a frame later and drags left across into the stick.
    fingers.Play({{0, PointerDriver::Line({100, 100}, {500, 100}, 4)},
                  {1, PointerDriver::Line({600, 300}, {200, 200}, 4), 1}});
    Lines log = Take();

    Lines stick = Of(log, "Stick"), pad = Of(log, "Pad");
    auto only = [](const Lines& lines, const char* kind, int id) {
        int n = 0;
        for (auto& l : lines)
            if (l.find(std::string(" ") + kind + " ") != std::string::npos) {
                EXPECT_EQ(l.back() - '0', id) << l;
                ++n;
            }
        return n;
    };
    // Presses, drags and releases stay with the element the finger pressed,
    // wherever the finger goes; each element sees only its own finger.
    EXPECT_EQ(only(stick, "down", 0), 1);
    EXPECT_EQ(only(stick, "drag", 0), 4);
    EXPECT_EQ(only(stick, "up", 0), 1);
    EXPECT_EQ(only(pad, "down", 1), 1);
    EXPECT_EQ(only(pad, "drag", 1), 4);
    EXPECT_EQ(only(pad, "up", 1), 1);
    // The drag positions are the finger's own, frame by frame.
    Lines stickDrags;
    for (auto& l : log)
        if (l.rfind("Stick drag", 0) == 0) stickDrags.push_back(l);
    EXPECT_EQ(stickDrags, (Lines{"Stick drag 0 200,100", "Stick drag 0 300,100", "Stick drag 0 400,100",
                                 "Stick drag 0 500,100"}));
    EXPECT_TRUE(UISystem::Get().PressedPointers().empty());
}

TEST_F(Pointers, LeaveEventsFollowThePointer) {
    auto* panel = Box("Panel", {0, 0}, {400, 400});
    Recorded(panel);
    Recorded(Box("Inner", {0, 0}, {100, 100}, panel->transform()));

    // A finger pressed on the inner box, moved out of it but still over its
    // parent, then out of both and back into the panel, then lifted.
    fingers.Play({{3, {{50, 50}, {200, 200}, {600, 200}, {300, 300}}}});
    EXPECT_EQ(Of(Take(), "Inner", false),
              (Lines{"Inner enter 3", "Inner down 3", "Inner exit 3", "Inner up 3"}));
    fingers.Play({{3, {{50, 50}, {200, 200}, {600, 200}, {300, 300}}}});
    EXPECT_EQ(Of(Take(), "Panel", false),
              (Lines{"Panel enter 3", "Panel exit 3", "Panel enter 3", "Panel exit 3"}));

    // The mouse stays over what it was over when its button comes up.
    fingers.Down(-1, {50, 50});
    fingers.Up(-1);
    engine.RunFrames(1);
    EXPECT_EQ(Of(Take(), "Inner"), (Lines{"Inner enter -1", "Inner down -1", "Inner up -1"}));
    fingers.MoveTo(-1, {700, 50});
    engine.RunFrames(1);
    EXPECT_EQ(Of(Take(), "Inner"), (Lines{"Inner exit -1"}));
}

// Focus lost mid-press: the press ends without a click and the pointer leaves
// what it was over, the mouse as much as a finger (a lifted mouse button stays).
TEST_F(Pointers, ACancelledPressEndsWithoutAClickAndWithThePointersExit) {
    auto* rt = Box("Inner", {0, 0}, {100, 100});
    Recorded(rt);
    int clicks = 0;
    rt->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    for (int id : {-1, 4}) {
        SCOPED_TRACE(id);
        fingers.Down(id, {50, 50});
        engine.RunFrames(1);
        fingers.Cancel(id);
        engine.RunFrames(1);
        const std::string n = std::to_string(id);
        EXPECT_EQ(Of(Take(), "Inner"),
                  (Lines{"Inner enter " + n, "Inner down " + n, "Inner up " + n, "Inner exit " + n}));
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(engine.System<UISystem>().PressedPointers().empty());
    }
}

TEST_F(Pointers, AClickNeedsPressAndReleaseOnTheSameButton) {
    auto* rt = Box("Button", {100, 100}, {200, 100});
    auto* button = rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Box("Elsewhere", {500, 100}, {100, 100});

    struct Case {
        const char* what;
        std::vector<Vector2> path;
        int clicks;
    };
    const Case cases[] = {
        {"press and release on it", {{150, 150}, {160, 150}}, 1},
        {"press on it, release off it", {{150, 150}, {550, 150}}, 0},
        {"press off it, release on it", {{550, 150}, {150, 150}}, 0},
        {"wander off and back before release", {{150, 150}, {700, 500}, {250, 150}}, 1},
        {"release on another element", {{150, 150}, {550, 150}}, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        fingers.Play({{0, c.path}});
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }

    // A second finger lifting over the button is no click of its own.
    clicks = 0;
    fingers.Play({{0, {{150, 150}, {150, 150}}, 0, false}, {1, {{550, 150}, {150, 150}}}});
    EXPECT_EQ(clicks, 0);
    fingers.Up(0);
    engine.RunFrames(1);
    EXPECT_EQ(clicks, 1);

    // Pressed looks pressed; not interactable looks dimmed and takes no clicks,
    // and still keeps the press from the element below.
    auto* image = rt->GetComponent<Image>();
    fingers.Down(0, {150, 150});
    engine.RunFrames(1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->stateTint, button->pressedColor);
    fingers.Up(0);
    engine.RunFrames(1);
    EXPECT_EQ(image->stateTint, button->normalColor);

    button->interactable(false);
    EXPECT_EQ(image->stateTint, button->disabledColor);
    clicks = 0;
    Recorded(Box("Below", {0, 0}, {800, 600}));
    rt->transform()->SetAsLastSibling();
    g_events.clear();
    fingers.Play({{0, {{150, 150}, {150, 150}}}});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Of(Take(), "Below"), Lines{});
}

TEST_F(Pointers, HandlersMayDestroyWhatTheyAreHandedAndThrowingOnesAreLogged) {
    auto* doomed = Recorded(Box("Doomed", {0, 0}, {100, 100}));
    doomed->destroySelfOnDown = true;
    fingers.Play({{0, PointerDriver::Line({50, 50}, {90, 50}, 2)}});
    EXPECT_EQ(Take(), (Lines{"Doomed enter 0 50,50", "Doomed down 0 50,50"}));

    auto* rt = Box("Faulty", {0, 0}, {100, 100});
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->onClick.AddListener([] { throw std::runtime_error("boom"); });
    Recorded(Box("Other", {200, 0}, {100, 100}));
    LogCapture log;
    fingers.Play({{0, {{50, 50}}}, {1, {{250, 50}}}});
    EXPECT_TRUE(log.Contains("\"Faulty\" failed: boom"));
    EXPECT_EQ(Of(Take(), "Other"), (Lines{"Other enter 1", "Other down 1", "Other up 1", "Other exit 1"}));
}

TEST_F(Pointers, TriggersHandTheirEventsToCallbacksAndCameraCanvasesStackByDepth) {
    auto* trigger = Box("Jump", {600, 0}, {200, 200})->gameObject()->AddComponent<EventTrigger>();
    Lines got;
    trigger->onPointerDown.AddListener(
        [&](const PointerEventData& e) { got.push_back(fmt::format("down {}", e.pointerId)); });
    trigger->onPointerUp.AddListener(
        [&](const PointerEventData& e) { got.push_back(fmt::format("up {}", e.pointerId)); });
    fingers.Play({{4, {{700, 100}, {100, 100}}}});
    EXPECT_EQ(got, (Lines{"down 4", "up 4"}));

    // Two camera canvases over the same spot: the one whose camera draws later (higher depth) is on top,
    // whatever their sorting orders; overlays stay above both.
    auto cameraCanvas = [&](const char* name, float depth, int order) {
        auto* cam = GameObject::Create(std::string(name) + "Camera")->AddComponent<Camera>();
        cam->depth = depth;
        Canvas* c = MakeCanvas(name, order);
        c->renderMode(RenderMode::ScreenSpaceCamera);
        c->worldCamera = cam;
        Recorded(Place(std::string(name) + "Box", Vector2(0), Vector2(0), Vector2(0), {0, 300}, {100, 100},
                       c->transform()));
        return c;
    };
    cameraCanvas("Near", 2, -10);
    cameraCanvas("Far", 1, 10);
    engine.RunFrames(1);
    EXPECT_EQ(UISystem::Get().Raycast({50, 350})->gameObject()->name(), "NearBox");
    Recorded(Box("OverlayBox", {0, 300}, {100, 100}));
    EXPECT_EQ(UISystem::Get().Raycast({50, 350})->gameObject()->name(), "OverlayBox");
}
