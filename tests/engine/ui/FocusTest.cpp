// Keyboard and gamepad focus moving between buttons and pressing them.
#include "UiWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIDrawList.h"

using namespace pea;
using namespace pea::test;

namespace {

struct FocusTest : UiWorld {
    // A 2 x 2 grid: top row play / options, bottom row shop / quit.
    Button *play = nullptr, *options = nullptr, *shop = nullptr, *quit = nullptr;
    std::vector<std::string> clicked;

    Button* MakeButton(const char* name, Vector2 corner, Transform* parent = nullptr) {
        auto* b = Box(name, corner, {160, 60}, parent)->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicked.push_back(name); });
        return b;
    }
    void SetUp() override {
        UiWorld::SetUp();
        play = MakeButton("play", {200, 400});
        options = MakeButton("options", {440, 390}); // a little out of line
        shop = MakeButton("shop", {200, 200});
        quit = MakeButton("quit", {440, 200});
        engine.RunFrames(1);
    }
    FocusNavigator& focus() { return UISystem::Get().focus; }
    void Key(KeyCode k) {
        engine.keyboard.Press(k);
        engine.RunFrames(1);
        engine.keyboard.Release(k);
        engine.RunFrames(1);
    }
    void Pad(GamepadState::Button b) {
        engine.gamepad.Set(b, true);
        engine.RunFrames(1);
        engine.gamepad.Set(b, false);
        engine.RunFrames(1);
    }
};

TEST_F(FocusTest, ArrowsAndDpadMoveTheFocusAndEnterOrAPressesIt) {
    EXPECT_EQ(focus().focused(), nullptr); // nothing shows until a key or the pad is used
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focus().focused(), play); // the first press lands on the top-left button
    Key(KeyCode::RightArrow);
    EXPECT_EQ(focus().focused(), options);
    Key(KeyCode::RightArrow);
    EXPECT_EQ(focus().focused(), options); // nothing further that way: it stays
    Pad(GamepadState::DpadDown);
    EXPECT_EQ(focus().focused(), quit);
    engine.gamepad.SetLeftStick({-0.9f, 0});
    engine.RunFrames(1);
    engine.gamepad.SetLeftStick({0, 0});
    engine.RunFrames(1);
    EXPECT_EQ(focus().focused(), shop);
    EXPECT_TRUE(clicked.empty());
    Pad(GamepadState::South);
    Key(KeyCode::UpArrow);
    Key(KeyCode::Return);
    EXPECT_EQ(clicked, (std::vector<std::string>{"shop", "play"}));
}

TEST_F(FocusTest, ADialogTakesTheFocusAndItsBackdropHidesTheButtonsBeneath) {
    Key(KeyCode::DownArrow);
    ASSERT_EQ(focus().focused(), play);
    RectTransform* backdrop = Box("backdrop", {0, 0}, {800, 600});
    Button* ok = MakeButton("ok", {320, 270}, backdrop->transform());
    engine.RunFrames(1);
    EXPECT_EQ(focus().focused(), ok);
    Key(KeyCode::LeftArrow); // the grid lies beneath the backdrop
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focus().focused(), ok);
    // Closing the dialog gives the focus back to what is on top again.
    backdrop->gameObject()->SetActive(false);
    engine.RunFrames(1);
    EXPECT_EQ(focus().focused(), play);
    // Buttons that cannot be pressed are passed over: right of play, past options, is quit.
    options->interactable(false);
    Key(KeyCode::RightArrow);
    EXPECT_EQ(focus().focused(), quit);
}

TEST_F(FocusTest, APointerPressHidesTheFocusAndTheRingIsDrawnAroundTheButton) {
    Key(KeyCode::DownArrow);
    ASSERT_EQ(focus().focused(), play);
    UIDrawList plain, ringed;
    plain.AddCanvas(canvas);
    ringed.AddCanvas(canvas);
    focus().AddRing(canvas, ringed);
    ASSERT_EQ(ringed.vertices.size(), plain.vertices.size() + 16);
    // Every ring vertex lies just outside the focused button (200..360 x 400..460).
    for (size_t i = plain.vertices.size(); i < ringed.vertices.size(); ++i) {
        Vector3 p = ringed.vertices[i].position;
        bool inside = p.x > 200 && p.x < 360 && p.y > 400 && p.y < 460;
        EXPECT_FALSE(inside) << p.x << "," << p.y;
        EXPECT_GT(p.x, 180);
        EXPECT_LT(p.x, 380);
    }
    fingers.Down(0, {700, 50});
    engine.RunFrames(1);
    fingers.Up(0);
    EXPECT_EQ(focus().focused(), nullptr);
    UIDrawList after;
    focus().AddRing(canvas, after);
    EXPECT_TRUE(after.vertices.empty());
}

} // namespace
