#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/PointerDriver.h"
#include "engine/ui/RectTransform.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/LookJoystick.h"

#include <gtest/gtest.h>

using namespace pea;

// The HUD's two touch controls from scene data: a floating stick on the lower
// left steered by one finger while another turns the camera on the look pad.
TEST(HudSticksScene, SteerAndLookWithTwoFingers) {
    Engine engine;
    engine.screen = {800, 600};
    PointerDriver fingers(engine);
    Scene& scene = engine.CreateScene("HudSticks");
    LoadResult r = SceneLoader::LoadFile(PEA_TEST_DATA "/game/player/HudSticks.json", scene);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    engine.ActivateLoaded(r.roots);
    engine.RunFrames(1);
    Transform* canvas = r.roots.front()->transform();
    auto* stick = canvas->Find("MoveStick")->GetComponent<FloatingJoystick>();
    auto* pad = canvas->Find("LookPad")->GetComponent<LookJoystick>();
    ASSERT_TRUE(stick && pad);
    EXPECT_EQ(stick->HandleRange(), 0.8f);
    EXPECT_EQ(stick->DeadZone(), 0.1f);
    EXPECT_EQ(stick->AxisOptions(), AxisOptions::Vertical);
    EXPECT_TRUE(stick->SnapY());
    EXPECT_EQ(stick->handle.get(),
              canvas->Find("MoveStick/Background/Handle")->GetComponent<RectTransform>());
    EXPECT_EQ(pad->shoot_Btn.get(), canvas->Find("LookPad/ShootButton")->GetComponent<RectTransform>());
    EXPECT_EQ(pad->gravyPoint, Vector2(100, 0));

    // Finger 0 lands on the stick and pushes up and right (radius 80): only the
    // vertical half counts, snapped to 1. Finger 1 turns the camera meanwhile.
    fingers.Down(0, {100, 100});
    fingers.Down(1, {600, 300});
    engine.RunFrames(1);
    fingers.MoveTo(0, {130, 140});
    fingers.MoveTo(1, {605, 300});
    engine.RunFrames(1);
    EXPECT_EQ(stick->Direction(), Vector2(0, 1));
    EXPECT_FLOAT_EQ(stick->input.y, 0.5f);
    EXPECT_TRUE(pad->drag);
    EXPECT_EQ(pad->Direction(), Vector2(0.5f, 0));

    // A copy of a held control holds no finger, and its buttons are its own.
    GameObject* copy = Instantiate(pad->gameObject(), canvas);
    auto* padCopy = copy->GetComponent<LookJoystick>();
    EXPECT_FALSE(padCopy->touched);
    EXPECT_EQ(padCopy->shoot_Btn.get(),
              copy->transform()->Find("ShootButton")->GetComponent<RectTransform>());
    auto* stickCopy = Instantiate(stick, canvas);
    EXPECT_FALSE(stickCopy->touched);
    EXPECT_EQ(stickCopy->handleRange, 0.8f);
}
