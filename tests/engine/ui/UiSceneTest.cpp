/*
 * Loads a UI panel from a JSON scene file and checks it the way a player meets it: what it shows,
 * where the layout puts it and which buttons answer. SetUp loads the scene, wakes its roots and
 * runs a frame, so the test body sees finished layout. Presses go through the PointerDriver at
 * positions worked out from the layout, not at fixed pixels.
 */
#include "engine/core/Engine.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDriver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {

struct UiSceneTest : ::testing::Test {
    Engine engine;
    // Declared after the engine because it is built from it; members are initialised in order of
    // declaration.
    PointerDriver fingers{engine};
    GameObject* canvas = nullptr;

    void SetUp() override {
        engine.screen = {1280, 720};
        Scene& scene = engine.CreateScene("UiTestPanel");
        LoadResult r = SceneLoader::LoadFile(PEA_TEST_DATA "/ui/UiTestPanel.json", scene);
        // A failed load may come without messages, and front() on an empty vector is undefined,
        // hence the check.
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        engine.ActivateLoaded(r.roots);
        canvas = r.roots.front();
        engine.RunFrames(1);
    }
    // Paths start below the canvas. Null means either that the path leads nowhere or that the
    // object lacks a T.
    template <class T> T* Find(const std::string& path) {
        Transform* t = canvas->transform()->Find(path);
        return t ? t->GetComponent<T>() : nullptr;
    }
    // Takes the rect's centre from local to world to screen space; the null camera stands for an
    // overlay canvas. The path must exist, as the result of Find is used unchecked.
    Vector2 ScreenCentre(const std::string& path) {
        RectTransform* rt = Find<RectTransform>(path);
        return RectTransformUtility::WorldToScreenPoint(
            nullptr, rt->transform()->TransformPoint(Vector3(rt->rect().center(), 0)));
    }
};

} // namespace

TEST_F(UiSceneTest, AScenePlacesAPanelWithTextImagesAndButtons) {
    ASSERT_NE(Find<Text>("Panel/Hint"), nullptr);
    EXPECT_EQ(Find<Text>("Panel/Hint")->text(), "搜集糖豆！在倒计时结束前完成目标！");
    EXPECT_EQ(Find<Text>("Panel/Hint")->Layout().lines.size(), 1u);
    Image* fill = Find<Image>("Panel/BarTrack/BarFill");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->type, ImageType::Filled);
    EXPECT_EQ(fill->fillAmount(), 0.5f);
    ASSERT_NE(Find<Image>("Panel")->sprite, nullptr);
    EXPECT_EQ(Find<Image>("Panel")->sprite->border, Vector4(36));
    EXPECT_EQ(Find<RectTransform>("Panel/BarTrack/BarFill")->rect().size(), Vector2(600, 40));

    // The buttons answer presses where the layout put them, at any screen size.
    int confirms = 0, plays = 0;
    Find<Button>("Panel/ConfirmButton")->onClick.AddListener([&] { ++confirms; });
    Find<Button>("Panel/PlayButton")->onClick.AddListener([&] { ++plays; });
    for (Vector2 screen : {Vector2(1280, 720), Vector2(1920, 1080)}) {
        engine.screen = {int(screen.x), int(screen.y)};
        engine.RunFrames(1);
        // Offsets grow with the screen's width relative to 1280: the centre is at 640 - 270 = 370
        // on the first screen and at 960 - 405 = 555 on the second.
        EXPECT_NEAR(ScreenCentre("Panel/ConfirmButton").x, screen.x / 2 - 270 * screen.x / 1280, 1e-2f);
        fingers.Play({{0, {ScreenCentre("Panel/ConfirmButton")}}, {1, {ScreenCentre("Panel/PlayButton")}}});
    }
    // One press for each of the two screen sizes.
    EXPECT_EQ(confirms, 2);
    EXPECT_EQ(plays, 0) << "the play button is not interactable";
}
