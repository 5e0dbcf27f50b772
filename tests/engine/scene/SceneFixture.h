#pragma once
// A fresh engine whose assets folder is tests/data/scene/assets.
#include "SceneTestTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

namespace pea::test {

/// Points the assets folder at the fixtures for its lifetime.
struct FixtureAssets {
    std::string saved = Resources::AssetsRoot();
    FixtureAssets() { Resources::SetAssetsRoot(std::string(PEA_TEST_DATA) + "/scene/assets"); }
    ~FixtureAssets() { Resources::SetAssetsRoot(saved); }
};

struct SceneFixture : ::testing::Test {
    FixtureAssets assets; // outlives the engine, whose background loads read the folder
    Engine engine;

    SceneFixture() { ProbeLink::Trace().clear(); }

    static std::string ScenePath(const std::string& name) {
        return Resources::AssetsRoot() + "/scenes/" + name + ".json";
    }

    /// Loads a fixture scene into a new scene and wakes it; errors fail the test.
    LoadResult LoadAndWake(const std::string& name) {
        Scene& s = engine.CreateScene(name);
        LoadResult r = SceneLoader::LoadFile(ScenePath(name), s);
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        engine.ActivateLoaded(r.roots);
        return r;
    }

    /// Builds text as if it were the file "bad.json"; errors are collected, not logged.
    LoadResult LoadText(const std::string& text, Scene& into) {
        auto src = SceneSource::FromText(text, "bad.json");
        PrefabSources prefabs;
        LoadOptions quiet;
        quiet.onError = [](const std::string&) {};
        return SceneLoader::Build(*src, into, prefabs, quiet);
    }
};

/// The object at "Root/Child/..." in the scene's roots.
inline GameObject* FindPath(Scene& s, const std::string& path) {
    std::string root = path.substr(0, path.find('/'));
    for (GameObject* go : s.GetRootGameObjects())
        if (go->name() == root) {
            if (root.size() == path.size()) return go;
            Transform* t = go->transform()->Find(path.substr(root.size() + 1));
            return t ? t->gameObject() : nullptr;
        }
    return nullptr;
}

} // namespace pea::test
