/*
 * Checks the order of a scene's root objects while some are parented, released and destroyed. The
 * names of the roots are compared after each change.
 */
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace pea;

namespace {
std::vector<std::string> RootNames(Scene& s) {
    std::vector<std::string> out;
    for (GameObject* go : s.GetRootGameObjects()) out.push_back(go->name());
    return out;
}
} // namespace

TEST(SceneRootsTest, RootsKeepTheirOrderAsObjectsComeAndGo) {
    Engine engine;
    Scene& s = engine.CreateScene("Roots");
    std::vector<GameObject*> o;
    for (const char* n : {"a", "b", "c", "d", "e"}) o.push_back(GameObject::CreateDormant(s, n));
    o[4]->transform()->SetParent(o[0]->transform(), false); // the newest
    o[1]->transform()->SetParent(o[0]->transform(), false); // one in the middle
    EXPECT_EQ(RootNames(s), (std::vector<std::string>{"a", "c", "d"}));
    // An object that becomes a root again joins at the end and does not return to its old place.
    o[1]->transform()->SetParent(nullptr);
    EXPECT_EQ(RootNames(s), (std::vector<std::string>{"a", "c", "d", "b"}));
    DestroyImmediate(o[0]); // the oldest, with its child e
    EXPECT_EQ(RootNames(s), (std::vector<std::string>{"c", "d", "b"}));
    // Five objects less a and its child e.
    EXPECT_EQ(s.objectCount(), 3u);
}
