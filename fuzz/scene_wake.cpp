// Scene files loaded and woken: Awake, OnEnable, Start and a few frames of the
// components the file sets up, then the scene is destroyed.
#include "FuzzCommon.h"

#include "engine/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pea;
    Engine& engine = fuzz::SharedEngine();
    LoadOptions options;
    options.onError = [](const std::string&) {};
    auto source = SceneSource::FromText(fuzz::Text(data, size), "input.json");
    PrefabSources prefabs;
    Scene& scene = engine.CreateScene("Fuzz");
    LoadResult r = SceneLoader::Build(*source, scene, prefabs, options);
    if (r.ok) {
        engine.ActivateLoaded(r.roots);
        engine.RunFrames(3);
    }
    // Everything the scene made goes with it, objects marked to survive loads included.
    engine.DestroyScene(scene);
    for (GameObject* go : engine.PersistentScene().GetRootGameObjects()) DestroyImmediate(go);
    if (r.templates) SceneLoader::DestroyAll(*r.templates);
    return 0;
}
