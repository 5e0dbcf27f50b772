// The shipped cannon, rocket and vanishing tile warn before they act: their models
// glow in pulses from at least half a second before the shot, the lunge or the drop,
// and go dark again afterwards.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"
#include "game/traps/HideFloor.h"
#include "game/traps/Rocket.h"
#include "game/traps/ShellShoter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pea;

namespace {

struct TrapTellTest : ::testing::Test {
    Engine engine;

    void SetUp() override {
        auto source = SceneSource::FromText(R"({"objects": [
            {"id": 1, "prefab": "Traps/Cannon", "position": [0, 0, 0]},
            {"id": 2, "prefab": "Traps/Rocket", "position": [10, 2.5, 0]},
            {"id": 3, "prefab": "Traps/VanishingTile", "position": [-10, 0, 0]}]})",
                                            "tells");
        ASSERT_TRUE(source->ok()) << source->error();
        PrefabSources prefabs;
        LoadResult r = SceneLoader::Build(*source, engine.ActiveScene(), prefabs);
        for (auto& e : r.errors) ADD_FAILURE() << e;
        engine.ActivateLoaded(r.roots);
        engine.RunFrames(1);
    }
    /// Whether any renderer of the trap's object (or below) glows.
    static bool Glows(Component* trap) {
        GameObject* root = trap->gameObject();
        while (root->transform()->parent()) root = root->transform()->parent()->gameObject();
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
            if (r->glow.r + r->glow.g + r->glow.b > 0.01f) return true;
        return false;
    }
};

TEST_F(TrapTellTest, EachTrapGlowsFromHalfASecondBeforeItActsAndStopsAfter) {
    auto* cannon = FindObjectOfType<ShellShoter>();
    auto* rocket = FindObjectOfType<Rocket>();
    auto* tile = FindObjectOfType<HideFloor>();
    ASSERT_TRUE(cannon && rocket && tile);
    GameObject* target = GameObject::Create("Target");
    target->transform()->position({10, 0.5f, 6});

    struct Case {
        const char* name;
        Component* trap;
        std::function<void()> start; // sets the trap counting down
        std::function<bool()> acted; // true from the frame it acts
    };
    float lastIndex = 0;
    const Case cases[] = {
        {"cannon", cannon, [&] { cannon->shotTimeIndex = 2; },
         [&] {
             bool shot = cannon->shotTimeIndex > lastIndex; // a shot draws the next interval
             lastIndex = cannon->shotTimeIndex;
             return shot;
         }},
        {"rocket", rocket, [&] { rocket->StartUp(target->transform()); },
         [&] { return rocket->nowState == RocketState::追踪; }},
        {"tile", tile,
         [&] {
             tile->nowState(HideFloorState::黄);
             tile->ischanging = true;
         },
         [&] { return tile->nowState() == HideFloorState::隐藏; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.RunFrames(5);
        EXPECT_FALSE(Glows(c.trap)) << "glowing while at rest";
        c.start();
        lastIndex = cannon->shotTimeIndex;
        int frame = 0, firstGlow = -1, dark = 0;
        for (; frame < 600 && !c.acted(); ++frame) {
            engine.RunFrames(1);
            if (firstGlow < 0 && Glows(c.trap)) firstGlow = frame;
            if (firstGlow >= 0 && !Glows(c.trap)) ++dark;
        }
        ASSERT_LT(frame, 600) << "never acted";
        ASSERT_GE(firstGlow, 0) << "no warning at all";
        EXPECT_GE((frame - firstGlow) / 60.f, 0.5f);
        EXPECT_LT(dark, 10) << "the warning went dark before it acted";
        engine.RunFrames(3);
        EXPECT_FALSE(Glows(c.trap)) << "still glowing after it acted";
    }
}

} // namespace
