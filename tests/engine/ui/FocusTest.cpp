// Keyboard and gamepad focus moving between buttons and pressing them.
#include "UiWorld.h"
#include "engine/render/Sprite.h"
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

// Buttons of one row or column are seldom on exactly the same line; a few units
// out of line must not make a row neighbour count as above or below.
TEST_F(FocusTest, ButtonsSlightlyOutOfLineStayInTheirRowOrColumn) {
    struct Case {
        const char* what;
        Button* from;
        KeyCode key;
        Button* expected;
    };
    shop->interactable(false);
    Key(KeyCode::DownArrow);
    ASSERT_EQ(focus().focused(), play);
    for (const Case& c : std::initializer_list<Case>{
             // options sits 10 units below play, yet it is beside play, not beneath it.
             {"down from play, shop disabled", play, KeyCode::DownArrow, quit},
             {"up from options: nothing above", options, KeyCode::UpArrow, options},
             {"down from options", options, KeyCode::DownArrow, quit},
             {"up from quit", quit, KeyCode::UpArrow, options},
             {"left from options", options, KeyCode::LeftArrow, play},
         }) {
        focus().Focus(c.from);
        Key(c.key);
        EXPECT_EQ(focus().focused(), c.expected) << c.what;
    }
    // In a column a button a little to the right is still above or below, not beside.
    shop->interactable(true);
    Button* extra = MakeButton("extra", {206, 40}); // under shop, 6 units to the right
    engine.RunFrames(1);
    focus().Focus(extra);
    Key(KeyCode::RightArrow);
    EXPECT_EQ(focus().focused(), quit) << "right from extra goes to the column beside, not up to shop";
}

TEST_F(FocusTest, TheFirstFocusIsTheLeftButtonOfTheTopRowEvenWhenItsNeighbourSitsHigher) {
    // options is raised 6 units above play: still the same row, and play is on its left.
    options->GetComponent<RectTransform>()->anchoredPosition({440, 406});
    engine.RunFrames(1);
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focus().focused(), play);
}

TEST_F(FocusTest, APointerPressHidesTheFocusAndTheRingIsDrawnAroundTheButton) {
    Key(KeyCode::DownArrow);
    ASSERT_EQ(focus().focused(), play);
    UIDrawList plain, ringed;
    plain.AddCanvas(canvas);
    ringed.AddCanvas(canvas);
    focus().AddRing(canvas, ringed);
    ASSERT_GE(ringed.vertices.size(), plain.vertices.size() + 8);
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

TEST_F(FocusTest, TheRingAroundARoundButtonIsRound) {
    // A disc picture: opaque inside the circle, see-through in the corners.
    auto texture = std::make_shared<Texture2D>(64, 64, Color{0, 0, 0, 0});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (glm::length(Vector2(x + 0.5f, y + 0.5f) - Vector2(32)) < 32)
                texture->SetPixel(x, y, Color::white());
    Button* round = MakeButton("round", {600, 420});
    round->GetComponent<RectTransform>()->sizeDelta({120, 120});
    round->GetComponent<Image>()->sprite = Sprite::Create(texture);
    engine.RunFrames(1);
    focus().Focus(round);
    UIDrawList plain, ringed;
    plain.AddCanvas(canvas);
    ringed.AddCanvas(canvas);
    focus().AddRing(canvas, ringed);
    ASSERT_GT(ringed.vertices.size(), plain.vertices.size() + 16); // a square ring has 8
    const Vector2 centre(660, 480);
    float nearest = 1e9f, farthest = 0;
    for (size_t i = plain.vertices.size(); i < ringed.vertices.size(); ++i) {
        float d = glm::length(Vector2(ringed.vertices[i].position) - centre);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    // Every vertex is on one of two circles just outside the disc's radius of 60.
    EXPECT_GT(nearest, 60.f);
    EXPECT_LT(farthest, 80.f);
    EXPECT_NEAR(FocusNavigator::CornerRadius(round), 60.f, 1e-3f);
    EXPECT_FLOAT_EQ(FocusNavigator::CornerRadius(play), 0.f); // a plain square
}

} // namespace
