// Animators and clip players set up by scene files: assets by path, waking with the scene.
#include "AnimTestKit.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

using namespace pea;
using namespace pea::animtest;

namespace {
using AnimSceneTest = AnimWorld;
}

TEST_F(AnimSceneTest, SceneFilesNameControllersAndClipsByPath) {
    PrefabSources prefabs;
    std::vector<std::string> errors;
    LoadOptions options;
    options.onError = [&](const std::string& e) { errors.push_back(e); };
    Scene& scene = engine.CreateScene("level");

    // No clip loads from "Bean/Bounce", so this build must report exactly one error through
    // onError. The message has to carry both the object's name and the path, or nobody could tell
    // which scene entry to mend.
    auto bad = SceneSource::FromText(R"({"objects": [{"id": 1, "name": "bed", "components": [
        {"$type": "Animation", "clip": "Bean/Bounce"}]}]})",
                                     "level.json");
    SceneLoader::Build(*bad, scene, prefabs, options);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bed"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Bean/Bounce"), std::string::npos) << errors[0];

    auto good = SceneSource::FromText(R"({"objects": [
        {"id": 1, "name": "bean", "components": [{"$type": "Animator", "controller": "Bean/Bean", "speed": 2}]},
        {"id": 2, "name": "Hat", "parent": 1},
        {"id": 3, "name": "bed", "components": [
            {"$type": "Animation", "clip": "Bean/BeanJump", "clips": ["Bean/BeanRun"], "playAutomatically": true}]},
        {"id": 4, "name": "Hat", "parent": 3}]})",
                                      "level.json");
    // Only objects without a parent become roots, in file order: roots[0] is "bean" and roots[1]
    // is "bed". Each Hat hangs below one of them, where the clips look for it by name.
    LoadResult r = SceneLoader::Build(*good, scene, prefabs, options);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    auto* animator = r.roots[0]->GetComponent<Animator>();
    auto* player = r.roots[1]->GetComponent<Animation>();
    ASSERT_TRUE(animator && animator->controller && player);
    // The default clip counts together with the one listed in "clips".
    EXPECT_EQ(player->GetClipCount(), 2);
    EXPECT_FALSE(player->isPlaying()); // dormant until the scene wakes
    // Building leaves the components asleep. This call wakes them, and only then does
    // playAutomatically start the default clip.
    engine.ActivateLoaded(r.roots);
    EXPECT_TRUE(player->isPlaying());

    animator->SetBool("toMove", true);
    Frames(1);
    // The transition and the first advance of the new state happen in the same frame, so Move has
    // already run for a full frame here.
    EXPECT_EQ(animator->CurrentStateName(), "Move");
    EXPECT_FLOAT_EQ(r.roots[0]->transform()->localPosition().y, 1.f); // speed 2: 0.25 s into the run
    EXPECT_FLOAT_EQ(r.roots[1]->transform()->localPosition().y, 1.f); // 0.125 s into the jump
}
